// Deflate and inflate through zlib on the desktop: the saves' pictures, vektool pack's gzip and zip files.
#include "host/SaveCompression.h"

#include <zlib.h>

#include <limits>
#include <new>

std::string DeflateBytes(std::string_view Bytes) { return DeflateBytes(Bytes, MAX_WBITS, 6, 8); }

std::string DeflateBytes(std::string_view Bytes, int WindowBits, int Level, int MemLevel) {
  z_stream Stream{};
  if (deflateInit2(&Stream, Level, Z_DEFLATED, WindowBits, MemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::bad_alloc();
  std::string Out(deflateBound(&Stream, static_cast<uLong>(Bytes.size())), '\0');
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Bytes.data()));
  Stream.avail_in = static_cast<uInt>(Bytes.size());
  Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
  Stream.avail_out = static_cast<uInt>(Out.size());
  const int Result = deflate(&Stream, Z_FINISH);
  Out.resize(Stream.total_out);
  deflateEnd(&Stream);
  if (Result != Z_STREAM_END) throw std::bad_alloc();  // the bound was too small: only without memory
  return Out;
}

bool InflateBytes(std::string_view In, unsigned char* Out, size_t Size) {
  if (In.size() > std::numeric_limits<uInt>::max() || Size > std::numeric_limits<uInt>::max()) return false;
  z_stream Stream{};
  if (inflateInit(&Stream) != Z_OK) throw std::bad_alloc();
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(In.data()));
  Stream.avail_in = static_cast<uInt>(In.size());
  unsigned char Spare = 0;
  Stream.next_out = Size > 0 ? Out : &Spare;
  Stream.avail_out = static_cast<uInt>(Size);
  int Result = inflate(&Stream, Z_FINISH);
  // Exactly Size bytes and the stream's end, with no byte of In left over.
  const bool Whole = Result == Z_STREAM_END && Stream.total_out == Size && Stream.avail_in == 0;
  inflateEnd(&Stream);
  return Whole;
}
