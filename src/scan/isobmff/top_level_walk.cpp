#include "scan/isobmff/top_level_walk.h"

#include <array>
#include <string>

#include "scan/isobmff/box_cursor.h"
#include "scan/isobmff/four_cc.h"

namespace kestrin::isobmff {
namespace {

// Real files have a handful of top-level boxes (a fragmented one stops the walk at its first
// moof); a file of millions of tiny boxes would only cost a read per header.
constexpr int kMaxTopLevelBoxes = 1 << 16;

}  // namespace

Status locateMovie(ByteSource& source, MovieLocation& movie) {
    const std::uint64_t fileSize = source.size();
    bool haveFileType = false;
    bool haveMovie = false;
    // Until an ftyp or a moov shows up nothing says this is our kind of file, so a header
    // that does not parse means "some other format"; after that it means damage.
    auto broken = [&](const std::string& what, std::uint64_t offset) -> Status {
        const std::string detail = what + " at offset " + std::to_string(offset);
        if (!haveFileType && !haveMovie) return otherFormat(detail);
        return malformed(detail);
    };

    std::uint64_t offset = 0;
    const char* stop = "";  // why the walk ended before the end of the file, for the message
    for (int index = 0; offset < fileSize; ++index) {
        if (index == kMaxTopLevelBoxes) {
            return broken("more than " + std::to_string(kMaxTopLevelBoxes) + " top-level boxes", offset);
        }
        const std::uint64_t left = fileSize - offset;
        if (left < 8) {
            if (index == 0) return broken("file too short for a box header", offset);
            stop = ", stray bytes";
            break;  // a few stray bytes at the end cannot hide a box
        }
        std::array<std::uint8_t, 16> header{};
        if (!source.readAt(offset, std::span(header).first(8))) return Error{ErrorKind::NotReadable, source.failure()};
        ByteCursor cursor(header);
        const std::uint32_t size32 = cursor.u32();
        const std::uint32_t type = cursor.u32();
        if (!isPrintableFourCc(type)) {
            // Junk after a complete moov (zero padding, say) costs nothing: the tables are in hand.
            if (haveMovie) break;
            return broken("no box type", offset);
        }
        std::uint64_t size = size32;
        std::uint64_t headerSize = 8;
        if (size32 == 1) {
            if (left < 16) return broken(fourCcText(type) + " box with a cut-off 64-bit size", offset);
            if (!source.readAt(offset + 8, std::span(header).subspan(8, 8))) {
                return Error{ErrorKind::NotReadable, source.failure()};
            }
            size = cursor.u64();
            headerSize = 16;
        } else if (size32 == 0) {
            size = left;
        }
        if (size < headerSize) {
            if (haveMovie) break;
            return broken(fourCcText(type) + " box smaller than its header", offset);
        }
        if (type == fourCc("moof")) return otherFormat("moof box at offset " + std::to_string(offset));
        if (size > left) {
            // A file cut short: everything before this box is whole, this one is not.
            if (type == fourCc("moov") && !haveMovie) {
                return malformed("moov box claims " + std::to_string(size) + " bytes, the file has " +
                                 std::to_string(left) + " left");
            }
            stop = ", then a box that runs past the end of the file";
            break;
        }
        if (type == fourCc("ftyp")) haveFileType = true;
        if (type == fourCc("moov") && !haveMovie) {
            if (size - headerSize > kMaxMovieBytes) {
                return malformed("moov box of " + std::to_string(size) + " bytes is too big to be real");
            }
            movie = {offset + headerSize, size - headerSize};
            haveMovie = true;
        }
        offset += size;
    }
    if (!haveMovie) return broken(std::string("no moov box") + stop, offset);
    return {};
}

}  // namespace kestrin::isobmff
