// The save pictures' zlib streams in the page, through the browser's own (CompressionStream "deflate" is
// the zlib format), so the page carries no zlib of its own and reads and writes the desktop's saves.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "host/SaveCompression.h"

// clang-format off
// The stream of Size bytes at In, in memory of malloc's at *Out; its length, or -1 when the browser failed.
EM_ASYNC_JS(int, VekDeflate, (const unsigned char* In, size_t Size, unsigned char** Out), {
  try {
    const Stream = new Blob([HEAPU8.slice(In, In + Size)]).stream().pipeThrough(new CompressionStream('deflate'));
    const Bytes = new Uint8Array(await new Response(Stream).arrayBuffer());
    const Pointer = _malloc(Math.max(Bytes.length, 1));
    if (!Pointer) return -1;
    HEAPU8.set(Bytes, Pointer);
    HEAPU32[Out >> 2] = Pointer;
    return Bytes.length;
  } catch (Fault) {
    return -1;
  }
});
// 1 when the stream of Size bytes at In is whole and unpacks to exactly OutSize bytes at Out; never writes
// past them, and stops reading as soon as the stream claims more.
EM_ASYNC_JS(int, VekInflate, (const unsigned char* In, size_t Size, unsigned char* Out, size_t OutSize), {
  try {
    const Reader = new Blob([HEAPU8.slice(In, In + Size)]).stream()
      .pipeThrough(new DecompressionStream('deflate')).getReader();
    let Done = 0;
    for (;;) {
      const Piece = await Reader.read();
      if (Piece.done) break;
      if (Done + Piece.value.length > OutSize) {
        Reader.cancel().catch(() => {});
        return 0;
      }
      HEAPU8.set(Piece.value, Out + Done);
      Done += Piece.value.length;
    }
    return Done === OutSize ? 1 : 0;
  } catch (Fault) {
    return 0;
  }
});
// clang-format on

std::string DeflateBytes(std::string_view Bytes) {
  unsigned char* Packed = nullptr;
  const int Length = VekDeflate(reinterpret_cast<const unsigned char*>(Bytes.data()), Bytes.size(), &Packed);
  if (Length < 0) throw std::bad_alloc();
  std::string Out(reinterpret_cast<const char*>(Packed), static_cast<size_t>(Length));
  std::free(Packed);
  return Out;
}

bool InflateBytes(std::string_view In, unsigned char* Out, size_t Size) {
  return VekInflate(reinterpret_cast<const unsigned char*>(In.data()), In.size(), Out, Size) == 1;
}
