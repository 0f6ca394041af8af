// The words of a read's report: why a file is refused, and which faces a sound file left
// out. Every message about a file's contents is made here, from the numbers the readers
// count.
#include <string>

#include "objfiles/mesh_files.h"

namespace {

std::string number(uint64_t n) { return std::to_string(n); }

// A line of 0 stands for "not known" and gives an empty string, so callers can append the result
// without testing it first.
std::string line_part(uint64_t line) { return line ? " (line " + number(line) + ")" : ""; }

// Gives a bare phrase without format name or full stop; refusal_reason puts both around it. The
// meaning of the numbers in `cut` depends on the part: `at` is a byte position for chunks and
// object names, but an index for accessors and buffer views.
std::string cut_text(const ReadCut& cut) {
    // "after 0 of 1 face", "after 312 of 960 faces": the noun agrees with the promise.
    const bool one = cut.promised == 1;
    const std::string of = number(cut.present) + " of " + number(cut.promised);
    switch (cut.part) {
    case CutPart::None: return "";
    case CutPart::VertexList:
        return "the vertex list ends after " + of + (one ? " vertex" : " vertices") + line_part(cut.line);
    case CutPart::FaceList:
        return "the face list ends after " + of + (one ? " face" : " faces") + line_part(cut.line);
    case CutPart::OtherElement:
        return "the element \"" + name_for_message(cut.element, 40) + "\" ends after " + of +
               (one ? " entry" : " entries") + line_part(cut.line);
    case CutPart::TriangleList: return "the file ends after " + of + (one ? " triangle" : " triangles");
    // `present` counts the facets before the broken one, so 4 present means the text ends inside
    // facet 5.
    case CutPart::Facet: return "the text ends inside facet " + number(cut.present + 1) + line_part(cut.line);
    case CutPart::MainChunk:
        // A promise of 0 selects the wording for a file too short to hold a main chunk; `present`
        // is then reported as its size in bytes.
        if (cut.promised == 0)
            return "the file is too short for a main chunk (" + number(cut.present) + " bytes)";
        return "the main chunk says " + number(cut.promised) + " bytes, the file holds " +
               number(cut.present);
    case CutPart::Chunk:
        return "the chunk at byte " + number(cut.at) + " says " + number(cut.promised) +
               " bytes, its parent holds " + number(cut.present) + " more";
    case CutPart::ObjectName: return "the name of the object at byte " + number(cut.at) + " has no end";
    case CutPart::Accessor:
        return "accessor " + number(cut.at) + " says " + number(cut.promised) +
               " elements, its buffer view holds " + number(cut.present);
    case CutPart::BufferView:
        return "buffer view " + number(cut.at) + " says " + number(cut.promised) +
               " bytes, its buffer holds " + number(cut.present);
    }
    return "";
}

std::string stop_text(const ReadStop& stop) {
    // A known line wins over the byte offset, which is named only when the line is 0.
    const std::string where =
        "reading stopped at " + (stop.line ? "line " + number(stop.line) : "byte " + number(stop.offset));
    switch (stop.cause) {
    case StopCause::None: return "";
    case StopCause::NotANumber: return where + ", at a value that is not a number";
    case StopCause::NotAWholeNumber: return where + ", at a count or index that is not a whole number";
    case StopCause::NegativeLength: return where + ", at a negative list length";
    }
    return "";
}

std::string faces(uint64_t n) { return number(n) + (n == 1 ? " face" : " faces"); }

}  // namespace

std::string left_out_text(const ReadReport& report) {
    const LeftOutFaces& left = report.left_out;
    if (left.total() == 0) return "";
    const std::string first_line =
        left.first_line ? ", the first at line " + number(left.first_line) : std::string();
    struct Reason {
        uint64_t count;
        std::string one, many;  // the verb agrees with its count
    };
    const std::string after = stop_text(report.stop);
    // The entry for faces after a stop must stay last, at index 3: the loop recognises it by its
    // address, which is also why it iterates by reference and not by copy.
    const Reason reasons[] = {
        {left.missing_vertex, "names vertices the file does not have",
         "name vertices the file does not have"},
        {left.too_few_corners, "has fewer than three corners", "have fewer than three corners"},
        {left.bad_number, "has a corner that is not a number", "have a corner that is not a number"},
        {left.after_stop, "is not read: " + after, "are not read: " + after},
    };
    std::string why;
    int given = 0;
    for (const Reason& reason : reasons) {
        if (reason.count == 0) continue;
        // The line of the first face left out belongs to the reasons met face by face.
        if (&reason == &reasons[3] && given > 0) why += first_line;
        // `given` is tested before it is incremented, so the first reason gets no separator.
        why += given++ ? "; " : "";
        // One reason speaks of all of them; several are counted one by one.
        const std::string& verb = reason.count == 1 ? reason.one : reason.many;
        if (reason.count == left.total())
            why += (reason.count == 1 ? "it " : "they ") + verb;
        else
            why += number(reason.count) + " " + verb;
    }
    // With faces after a stop, the loop has already placed the line, or dropped it when the stop
    // is the sole reason.
    if (left.after_stop == 0) why += first_line;
    return faces(left.total()) + " left out (" + why + ")";
}

// The order of the tests decides the message: a cut refuses the file even when faces were read,
// while left-out faces refuse it only when none remain. The reader's own error is passed on
// without the format name.
std::string refusal_reason(MeshFileFormat format, const MeshReadResult& read) {
    if (!read.ok) return read.error;
    const std::string head = std::string(mesh_format_name(format)) + ": ";
    if (read.report.is_cut()) return head + cut_text(read.report.cut) + ".";
    if (read.mesh.faces.empty()) {
        const std::string left = left_out_text(read.report);
        return head + "the file gives no face" + (left.empty() ? "" : "; " + left) + ".";
    }
    return "";
}

std::string shortened(const std::string& text, size_t room) {
    // `room` counts bytes. Below 5 the text comes back whole, which also keeps the unsigned `room
    // - 3` from wrapping and leaves at least one byte for each end.
    if (room < 5 || text.size() <= room) return text;
    // The cuts move off UTF-8 continuation bytes, so no character is split.
    auto continues = [&](size_t i) { return (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80; };
    // For room 10 and a 20-byte text, 7 bytes remain beside the dots: head is 4 and tail_start 17.
    // The adjustments below only shrink both ends, so the result never exceeds `room`.
    size_t head = room - 3 - (room - 3) / 2, tail_start = text.size() - (room - 3) / 2;
    while (head > 0 && continues(head)) --head;
    while (tail_start < text.size() && continues(tail_start)) ++tail_start;
    return text.substr(0, head) + "..." + text.substr(tail_start);
}

std::string name_for_message(const std::string& path, size_t room) {
    const size_t slash = path.find_last_of('/');
    // A path ending in a slash is used whole, since the part after the slash would be empty.
    return shortened(slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1),
                     room);
}

std::string with_long_words_shortened(const std::string& text, size_t room) {
    std::string out;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find_first_of(" \n", begin);
        if (end == std::string::npos) end = text.size();
        out += shortened(text.substr(begin, end - begin), room);
        if (end < text.size()) out += text[end];
        // After the last word this lands one past the size, which the `<` in the loop condition
        // still ends. Blanks in a row give empty words, so the spacing is kept.
        begin = end + 1;
    }
    return out;
}
