// Zip archives made byte by byte for the tests, hostile ones too: any name, a declared size that lies.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Builds a zip archive in memory from a list of entries. For each entry MakeZip appends a local
// header, the name and the data to the output and collects a matching directory record on the
// side; the directory and the end record follow after the last entry. Names are written unchecked,
// so a test can use "../" or raw CP949 bytes. Checksum and packed size come from the real data,
// and only the unpacked size can be made to lie.
struct TZipEntry {
  TZipEntry(std::string Name, std::string Data, bool Deflate = false,
            std::optional<uint32_t> DeclaredSize = std::nullopt)
      : Name(std::move(Name)), Data(std::move(Data)), Deflate(Deflate), DeclaredSize(DeclaredSize) {}
  std::string Name;  // as written in the archive, bytes and all
  std::string Data;
  bool Deflate = false;
  std::optional<uint32_t> DeclaredSize;  // the unpacked size the archive claims; the true one by default
};

inline std::string MakeZip(const std::vector<TZipEntry>& Entries) {
  std::string Out, Central;
  // Zip numbers are stored low byte first: 0x04034b50 comes out as the bytes 50 4B 03 04, which
  // begin with "PK".
  const auto Put16 = [](std::string& To, uint32_t V) {
    To += static_cast<char>(V & 0xFF);
    To += static_cast<char>((V >> 8) & 0xFF);
  };
  const auto Put32 = [&Put16](std::string& To, uint32_t V) {
    Put16(To, V & 0xFFFF);
    Put16(To, V >> 16);
  };
  for (const TZipEntry& Entry : Entries) {
    std::string Packed = Entry.Data;
    if (Entry.Deflate) {
      z_stream Stream{};
      // The negative window size asks for raw deflate data, without the zlib header and trailer,
      // which is what a zip entry holds.
      deflateInit2(&Stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
      // deflateBound gives the largest size the result can have, so the single deflate call with
      // Z_FINISH has room to complete; the buffer is cut to the true length afterwards.
      Packed.assign(deflateBound(&Stream, Entry.Data.size()), '\0');
      Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Entry.Data.data()));
      Stream.avail_in = static_cast<uInt>(Entry.Data.size());
      Stream.next_out = reinterpret_cast<Bytef*>(Packed.data());
      Stream.avail_out = static_cast<uInt>(Packed.size());
      deflate(&Stream, Z_FINISH);
      Packed.resize(Stream.total_out);
      deflateEnd(&Stream);
    }
    // The checksum is taken over the unpacked bytes, also for a deflated entry.
    const auto Crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(Entry.Data.data()), static_cast<uInt>(Entry.Data.size())));
    const uint32_t Size = Entry.DeclaredSize.value_or(static_cast<uint32_t>(Entry.Data.size()));
    // Taken before the local header is appended, because the directory record must point at that
    // header's first byte.
    const auto Offset = static_cast<uint32_t>(Out.size());
    const uint32_t Method = Entry.Deflate ? 8 : 0;
    Put32(Out, 0x04034b50);
    Put16(Out, 20);
    Put16(Out, 0);
    Put16(Out, Method);
    Put32(Out, 0);
    Put32(Out, Crc);
    Put32(Out, static_cast<uint32_t>(Packed.size()));
    Put32(Out, Size);
    Put16(Out, static_cast<uint32_t>(Entry.Name.size()));
    Put16(Out, 0);
    Out += Entry.Name;
    Out += Packed;
    Put32(Central, 0x02014b50);
    Put16(Central, 20);
    Put16(Central, 20);
    Put16(Central, 0);
    Put16(Central, Method);
    Put32(Central, 0);
    Put32(Central, Crc);
    Put32(Central, static_cast<uint32_t>(Packed.size()));
    Put32(Central, Size);
    Put16(Central, static_cast<uint32_t>(Entry.Name.size()));
    Put16(Central, 0);
    Put16(Central, 0);
    Put16(Central, 0);
    Put16(Central, 0);
    Put32(Central, 0);
    Put32(Central, Offset);
    Central += Entry.Name;
  }
  // Has to be read before the directory is appended, as the end record stores where the directory
  // begins.
  const auto Start = static_cast<uint32_t>(Out.size());
  Out += Central;
  Put32(Out, 0x06054b50);
  Put16(Out, 0);
  Put16(Out, 0);
  Put16(Out, static_cast<uint32_t>(Entries.size()));
  Put16(Out, static_cast<uint32_t>(Entries.size()));
  Put32(Out, static_cast<uint32_t>(Central.size()));
  Put32(Out, Start);
  Put16(Out, 0);
  return Out;
}
