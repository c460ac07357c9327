// The zlib streams that hold a save's pictures: zlib itself on the desktop, the browser's own in the page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Bytes as one zlib stream.
std::string DeflateBytes(std::string_view Bytes);
// Bytes deflated through zlib itself (the desktop's only; the page has none): WindowBits 15 gives a zlib
// stream, 15 + 16 a gzip file, -15 a bare deflate stream; Level and MemLevel as zlib takes them.
std::string DeflateBytes(std::string_view Bytes, int WindowBits, int Level, int MemLevel);
// Fills exactly Size bytes at Out from the zlib stream In; false when In is not one whole stream of exactly
// that many bytes. Never writes past Out + Size, however In claims to go on.
bool InflateBytes(std::string_view In, unsigned char* Out, size_t Size);
