#pragma once
// The two ways of reading a text into the store. Both end lines at CR LF, a lone CR and a lone LF
// (the line end of the last line starts no further line), convert a UTF-8 or Latin-1 text to
// CP437 before its lines are cut, so that the cuts count CP437 characters (see TextPieces), and
// stop at the viewer's memory limits with the lines read so far.
//
// Readln: a text file. Ctrl-Z ends the text; a line keeps its first 255 characters, then every
// tab becomes eight spaces (or, with tab stops every N columns, the spaces up to the next stop)
// and the result is cut at 255 again; each line is a copy of its own
// (a line whose copy cannot be made shows as empty but counts).
//
// Blockread: raw pieces of up to 65000 bytes in buffers of their own, lines cut out in place:
// the byte in front of each line (offset 0 of a buffer, or the byte that ended the line before)
// takes its length. A line holds at most 160 characters; the text after the 160th goes on as the
// next line. Such a 160-character piece is copied out beside the buffers, so that its last
// character can become the length byte of the continuation and nothing is lost. A line cut by the
// end of a piece is carried whole to the start of the next buffer. The pieces are read ahead of
// the cutting on a thread of their own where the reader allows it (piece_reader.h), the lines cut
// out by line_cutter.h.
#include <cstddef>
#include <cstdint>

#include "viewer/loader_support.h"
#include "viewer/text_store.h"

namespace sivo {

inline constexpr std::size_t kMaxLineChars = 255;
inline constexpr std::size_t kBlockreadLineChars = 160;
inline constexpr std::size_t kTabSpaces = 8;

// Blockread reads ahead of the cutting while the memory budget holds at least this much: far more
// than the cutting can take while the reading is ahead, so that no limit is reached in that time
// and the load stops where reading piece by piece stops it.
inline constexpr std::uint64_t kReadAheadFloor = std::uint64_t{64} << 20;

struct LoadOptions {
  bool convertToCp437 = true;
  std::size_t readlnChunk = 65536;  // bytes per read in Readln mode (small in tests)
  std::uint64_t expectedBytes = 0;  // the text's size when known beforehand (0: unknown)
  std::uint64_t readAheadFloor = kReadAheadFloor;  // (small in tests)
  std::size_t tabStop = 0;  // Readln: tab stops every this many columns; 0: a tab is eight spaces
};

// A Readln line's characters with every tab expanded (eight blanks, or with tab stops every
// tabStop columns the blanks up to the next), cut at 255: into out (room for 255), the count.
std::size_t ExpandTabs(const std::uint8_t* chars, std::size_t length, std::size_t tabStop, std::uint8_t* out);

// Each loads into an empty store and finishes it; returns the number of lines actually read.
std::int32_t LoadReadln(TextStore& store, ByteReader& reader, MemoryBudget& budget,
                        const LoadOptions& options = {});
std::int32_t LoadBlockread(TextStore& store, ByteReader& reader, MemoryBudget& budget,
                           const LoadOptions& options = {});
std::int32_t LoadText(ReadMode mode, TextStore& store, ByteReader& reader, MemoryBudget& budget,
                      const LoadOptions& options = {});

}  // namespace sivo
