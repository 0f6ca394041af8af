// PLY reader: the header's element and property list drives one walk over the body,
// ASCII tokens or binary values of either byte order.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "objfiles/mesh_files.h"
#include "objfiles/text_scan.h"

namespace {

// Reads a mesh in two stages: the header text becomes a list of elements with typed properties,
// and that list then tells how to step through the body, entry by entry and property by property.
// The body has no markers of its own, so even values nobody wants must be read to reach the next
// one. BodyReader hides the encoding and hands out numbers; its first failure is final, and the
// walk turns it into either a cut or a stop in the report. Faces are checked while they are read
// and once more against the vertices that really arrived.
enum class Encoding { Ascii, LittleEndian, BigEndian };

enum class ValueType : uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// Size in a binary body only; text values have no fixed width. No type gives 0, so callers can
// divide by the result.
size_t byte_size(ValueType t) {
    switch (t) {
    case ValueType::Int8:
    case ValueType::UInt8: return 1;
    case ValueType::Int16:
    case ValueType::UInt16: return 2;
    case ValueType::Int32:
    case ValueType::UInt32:
    case ValueType::Float32: return 4;
    case ValueType::Float64: return 8;
    }
    return 1;
}

bool is_integer(ValueType t) { return t != ValueType::Float32 && t != ValueType::Float64; }

// Both spellings of a type map to the same value. `t` is left as it was when the name is unknown.
bool parse_type(const std::string& name, ValueType& t) {
    static const struct {
        const char* name;
        ValueType type;
    } NAMES[] = {
        {"char", ValueType::Int8},      {"int8", ValueType::Int8},       {"uchar", ValueType::UInt8},
        {"uint8", ValueType::UInt8},    {"short", ValueType::Int16},     {"int16", ValueType::Int16},
        {"ushort", ValueType::UInt16},  {"uint16", ValueType::UInt16},   {"int", ValueType::Int32},
        {"int32", ValueType::Int32},    {"uint", ValueType::UInt32},     {"uint32", ValueType::UInt32},
        {"float", ValueType::Float32},  {"float32", ValueType::Float32}, {"double", ValueType::Float64},
        {"float64", ValueType::Float64}};
    for (const auto& entry : NAMES) {
        if (name == entry.name) {
            t = entry.type;
            return true;
        }
    }
    return false;
}

struct Property {
    std::string name;
    bool is_list = false;
    ValueType count_type = ValueType::UInt8;  // lists only
    // For a list this is the type of its items, for a plain property that of its single value.
    ValueType value_type = ValueType::Float32;
};

// The properties stand in header order, which is also the order of their values in each entry of
// the body.
struct Element {
    std::string name;
    uint64_t count = 0;
    std::vector<Property> properties;
};

struct Header {
    Encoding encoding = Encoding::Ascii;
    std::vector<Element> elements;
    size_t body = 0;  // offset of the first body byte
};

// The words are copies, so they don't depend on the file data afterwards. A line of blanks gives
// an empty vector, which callers must test before they look at the first word.
std::vector<std::string> words_of(const uint8_t* p, const uint8_t* end) {
    std::vector<std::string> words;
    while ((p = text_scan::skip_blanks(p, end)) < end) {
        const uint8_t* q = p;
        while (q < end && !text_scan::is_space(*q)) ++q;
        words.emplace_back(reinterpret_cast<const char*>(p), static_cast<size_t>(q - p));
        p = q;
    }
    return words;
}

// A decimal count; values beyond 2^64 - 1 saturate (the data bounds them anyway).
bool parse_count(const std::string& word, uint64_t& count) {
    if (word.empty()) return false;
    count = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // The test is made before multiplying, so nothing wraps. With 1844674407370955161 read so
        // far, a digit 5 still gives exactly 2^64 - 1, while a 6 saturates. Once saturated, the
        // count stays there whatever digits follow.
        count = count > (UINT64_MAX - digit) / 10 ? UINT64_MAX : count * 10 + digit;
    }
    return true;
}

// The header, line by line up to "end_header"; false with `error` set when it is not one.
bool parse_header(const uint8_t* data, size_t size, Header& header, std::string& error) {
    const uint8_t* end = data + size;
    const uint8_t* line = data;
    bool have_format = false;
    bool first = true;
    while (line < end) {
        const uint8_t* line_end = line;
        while (line_end < end && *line_end != '\n') ++line_end;
        const std::vector<std::string> words = words_of(line, line_end);
        const uint8_t* next = line_end < end ? line_end + 1 : end;
        // The first line must hold the single word "ply"; `first` stays true after the loop only
        // if the data had no line at all, and this picks the message at the end.
        if (first) {
            if (words.size() != 1 || words[0] != "ply") {
                error = "Not a PLY file: it does not start with \"ply\".";
                return false;
            }
            first = false;
        } else if (words.empty() || words[0] == "comment" || words[0] == "obj_info") {
        } else if (words[0] == "format") {
            if (words.size() < 2) break;
            if (words[1] == "ascii") {
                header.encoding = Encoding::Ascii;
            } else if (words[1] == "binary_little_endian") {
                header.encoding = Encoding::LittleEndian;
            } else if (words[1] == "binary_big_endian") {
                header.encoding = Encoding::BigEndian;
            } else {
                error = "Not a PLY file of a known format: \"" + words[1] + "\".";
                return false;
            }
            // Only noted here and asked for at "end_header", so the format line may stand before
            // or after the elements.
            have_format = true;
        } else if (words[0] == "element") {
            Element element;
            if (words.size() < 3 || !parse_count(words[2], element.count)) {
                error = "Not a PLY file: an element line without a count.";
                return false;
            }
            element.name = words[1];
            header.elements.push_back(std::move(element));
        } else if (words[0] == "property") {
            Property property;
            // A property belongs to the element line last seen, so one that comes before any
            // element is refused.
            bool sound = !header.elements.empty();
            if (sound && words.size() == 5 && words[1] == "list") {
                property.is_list = true;
                // "property list uchar int vertex_indices" gives count_type UInt8 and value_type
                // Int32. The length must have an integer type, whereas the items may have any
                // type.
                sound = parse_type(words[2], property.count_type) && is_integer(property.count_type) &&
                        parse_type(words[3], property.value_type);
                property.name = words[4];
            } else if (sound && words.size() == 3) {
                sound = parse_type(words[1], property.value_type);
                property.name = words[2];
            } else {
                sound = false;
            }
            if (!sound) {
                error = "Not a PLY file: a property line it can't read.";
                return false;
            }
            header.elements.back().properties.push_back(std::move(property));
        } else if (words[0] == "end_header") {
            if (!have_format) break;
            // The body starts right behind the line break of "end_header"; in a binary file the
            // very next byte is already data.
            header.body = static_cast<size_t>(next - data);
            return true;
        } else {
            error = "Not a PLY file: an unknown header line \"" + words[0] + "\".";
            return false;
        }
        line = next;
    }
    error = first ? "Not a PLY file: it is empty." : "Not a PLY file: the header has no format or no end.";
    return false;
}

// The body as a stream of numbers in the header's encoding. Every read fails, for good,
// once the data runs out (ran_out) or at a value it can't take (stop_cause, at stop_at).
class BodyReader {
public:
    BodyReader(const uint8_t* p, const uint8_t* end, Encoding encoding)
        : p_(p), end_(end), encoding_(encoding) {}

    // Double serves as the common result because it holds each of the integer types here, up to 32
    // bits, and Float32 without loss. In text the declared type is not looked at: the token alone
    // gives the value.
    bool read(ValueType t, double& value) {
        if (failed_) return false;
        if (encoding_ == Encoding::Ascii) return read_text(value);
        const size_t n = byte_size(t);
        if (static_cast<size_t>(end_ - p_) < n) return run_out();
        uint8_t b[8];
        if (encoding_ == Encoding::LittleEndian) {
            std::memcpy(b, p_, n);
        } else {
            // Reversing big-endian values means binary_value gets the least significant byte first
            // in both encodings.
            for (size_t i = 0; i < n; ++i) b[i] = p_[n - 1 - i];
        }
        p_ += n;
        value = binary_value(t, b);
        return true;
    }

    // A list length or an index: an integral value of the type, or false.
    bool read_integer(ValueType t, int64_t& value) {
        const uint8_t* at = p_;
        double d;
        if (!read(t, d)) return false;
        // The range test is written so that NaN fails it too, and it keeps the cast below within
        // int64_t, whose limit is about 9.22e18. The floor test refuses fractions such as 2.5,
        // which a text body can hold even where an integer type is declared.
        if (!(d >= -9.0e18 && d <= 9.0e18) || d != std::floor(d)) return stop(StopCause::NotAWholeNumber, at);
        value = static_cast<int64_t>(d);
        return true;
    }

    bool failed() const { return failed_; }
    bool ran_out() const { return ran_out_; }
    StopCause stop_cause() const { return stop_cause_; }
    const uint8_t* stop_at() const { return stop_at_; }
    // The data can't hold what was announced: the same as running out of it.
    void cut() { run_out(); }
    // Returns false so that a read can record the cause and fail in one statement.
    bool stop(StopCause cause, const uint8_t* at) {
        failed_ = true;
        stop_cause_ = cause;
        stop_at_ = at;
        return false;
    }
    const uint8_t* position() const { return p_; }
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }

private:
    bool run_out() {
        failed_ = true;
        ran_out_ = true;
        stop_at_ = end_;
        return false;
    }

    // Line breaks count as ordinary space here, so an entry may spread over several lines or share
    // one with others. The position is taken after the spaces, so a stop points at the bad token
    // itself.
    bool read_text(double& value) {
        p_ = text_scan::skip_spaces(p_, end_);
        if (p_ == end_) return run_out();
        const uint8_t* at = p_;
        if (!text_scan::parse_double(p_, end_, value)) return stop(StopCause::NotANumber, at);
        if (p_ < end_ && !text_scan::is_space(*p_))
            return stop(StopCause::NotANumber, at);  // "1x" is no number
        return true;
    }

    // `b` must hold the value least significant byte first. The copy takes it as a native number,
    // which relies on a little-endian machine; memcpy is used because the bytes have no alignment
    // to count on.
    static double binary_value(ValueType t, const uint8_t* b) {
        switch (t) {
        case ValueType::Int8: return static_cast<int8_t>(b[0]);
        case ValueType::UInt8: return b[0];
        case ValueType::Int16: {
            int16_t v;
            std::memcpy(&v, b, 2);
            return v;
        }
        case ValueType::UInt16: {
            uint16_t v;
            std::memcpy(&v, b, 2);
            return v;
        }
        case ValueType::Int32: {
            int32_t v;
            std::memcpy(&v, b, 4);
            return v;
        }
        case ValueType::UInt32: {
            uint32_t v;
            std::memcpy(&v, b, 4);
            return v;
        }
        case ValueType::Float32: {
            float v;
            std::memcpy(&v, b, 4);
            return v;
        }
        case ValueType::Float64: {
            double v;
            std::memcpy(&v, b, 8);
            return v;
        }
        }
        return 0;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    Encoding encoding_;
    // Set by both kinds of failure; ran_out_ tells running out of data from a refused value, for
    // which stop_cause_ is set instead.
    bool failed_ = false;
    bool ran_out_ = false;
    StopCause stop_cause_ = StopCause::None;
    const uint8_t* stop_at_ = nullptr;
};

// Counts the line breaks before `p`, so a place in the first line gives 1. It scans from the start
// of the file, which makes it too slow to call for each entry.
uint64_t line_at(const uint8_t* data, const uint8_t* p) {
    return 1 + static_cast<uint64_t>(std::count(data, p, uint8_t{'\n'}));
}

// The fewest body bytes one instance of the element takes: a bound on how many instances
// the rest of the file can hold.
size_t least_bytes(const Element& element, Encoding encoding) {
    size_t n = 0;
    for (const Property& property : element.properties) {
        if (encoding == Encoding::Ascii) {
            n += 2;  // a digit and a separator
        } else {
            // A list may be empty, so only its length counts. In a binary body, a vertex of three
            // floats takes 12 bytes and a face with a uchar length at least 1.
            n += byte_size(property.is_list ? property.count_type : property.value_type);
        }
    }
    return n;
}

// Name and kind must both match: a list called "x" is not taken for a coordinate. Returns the
// place in `properties`, or -1; the first match wins.
int find_property(const Element& element, const char* name, bool list) {
    for (size_t i = 0; i < element.properties.size(); ++i)
        if (element.properties[i].name == name && element.properties[i].is_list == list)
            return static_cast<int>(i);
    return -1;
}

// The list of vertex indices of a face element: vertex_indices, vertex_index, or the first
// list of integers.
int index_list_property(const Element& element) {
    // The names are tried in this order, wherever the lists stand in the element. A list of floats
    // is passed over even if it has one of these names.
    for (const char* name : {"vertex_indices", "vertex_index"}) {
        const int i = find_property(element, name, true);
        if (i >= 0 && is_integer(element.properties[i].value_type)) return i;
    }
    for (size_t i = 0; i < element.properties.size(); ++i)
        if (element.properties[i].is_list && is_integer(element.properties[i].value_type))
            return static_cast<int>(i);
    return -1;
}

}  // namespace

MeshReadResult read_ply(const uint8_t* data, size_t size) {
    MeshReadResult result;
    Header header;
    if (!parse_header(data, size, header, result.error)) return result;

    try {
        MeshData& mesh = result.mesh;
        ReadReport& report = result.report;
        const bool ascii = header.encoding == Encoding::Ascii;
        BodyReader body(data + header.body, data + size, header.encoding);
        bool seen_vertices = false;
        // Looked up ahead of the walk because a face element may come before the vertices, when
        // there is nothing else to check its indices against.
        uint64_t declared_vertices = 0;
        for (const Element& element : header.elements)
            if (element.name == "vertex") declared_vertices = element.count;
        std::vector<int64_t> polygon;
        uint64_t faces_after_stop = 0;  // polygons of face elements that reading never reached

        for (const Element& element : header.elements) {
            // Only the first vertex element fills the mesh; a later one is still walked, but its
            // values are dropped. Face elements have no such limit, and all of them add to the
            // same array.
            const bool is_vertex = element.name == "vertex" && !seen_vertices;
            const bool is_face = element.name == "face";
            if (body.failed()) {
                // After a failure the place where the next element starts is unknown, so the
                // remaining elements are only counted.
                if (is_face) faces_after_stop += element.count;
                continue;
            }
            if (element.properties.empty()) continue;  // takes no bytes, however many
            const size_t least = least_bytes(element, header.encoding);
            const uint64_t fits = body.remaining() / (least ? least : 1);
            // The header's count is only a promise, so the reservation is held to what the data
            // can contain: with 1200 bytes left and 12 bytes per vertex it stops at 100, even if
            // millions are announced.
            const uint64_t reserve = element.count < fits ? element.count : fits;

            int axis[3] = {-1, -1, -1};
            int index_list = -1;
            if (is_vertex) {
                seen_vertices = true;
                axis[0] = find_property(element, "x", false);
                axis[1] = find_property(element, "y", false);
                axis[2] = find_property(element, "z", false);
                if (axis[0] < 0 || axis[1] < 0 || axis[2] < 0) {
                    result.error = "Not a PLY mesh: its vertices have no x, y and z.";
                    result.mesh = MeshData{};
                    return result;
                }
                mesh.vertices.reserve(reserve);
            } else if (is_face) {
                index_list = index_list_property(element);
                // A face that gives a triangle holds at least three indices besides its
                // list length, so the bound is tighter than for faces of any length.
                if (index_list >= 0) {
                    const size_t index_bytes =
                        ascii ? 2 : byte_size(element.properties[index_list].value_type);
                    // With a uchar length and int indices, a triangle takes 1 + 3 * 4 = 13 bytes.
                    // Polygons with more corners give more triangles per byte, so this is a
                    // starting size and the array may still grow.
                    mesh.faces.reserve(
                        std::min<uint64_t>(reserve, body.remaining() / (least + 3 * index_bytes)));
                }
            }
            // Indices are checked against the vertices read when the faces come after
            // them, against the declared count otherwise (and again at the end).
            const uint64_t vertex_limit =
                seen_vertices && !is_vertex ? mesh.vertices.size() : declared_vertices;

            uint64_t n = 0;  // entries read whole
            for (; n < element.count && !body.failed(); ++n) {
                Float3 v{0, 0, 0};
                bool sound = true;
                const uint8_t* entry_start = body.position();
                for (size_t k = 0; k < element.properties.size() && !body.failed(); ++k) {
                    const Property& property = element.properties[k];
                    if (!property.is_list) {
                        double value;
                        if (!body.read(property.value_type, value)) break;
                        // For elements other than the vertices each axis is -1, which no property
                        // number equals, so the value is read and dropped.
                        if (static_cast<int>(k) == axis[0]) v.x = static_cast<float>(value);
                        if (static_cast<int>(k) == axis[1]) v.y = static_cast<float>(value);
                        if (static_cast<int>(k) == axis[2]) v.z = static_cast<float>(value);
                        continue;
                    }
                    const uint8_t* length_at = body.position();
                    int64_t length;
                    if (!body.read_integer(property.count_type, length)) break;
                    if (length < 0) {
                        body.stop(StopCause::NegativeLength, length_at);
                        break;
                    }
                    // A length the rest of the data can't hold: the data ends inside it.
                    const size_t item_bytes = ascii ? 2 : byte_size(property.value_type);
                    // Checked before the items are read, so a huge length doesn't start a long
                    // loop. The extra 1 allows for a last text item without a separator behind it:
                    // the 5 bytes "0 1 2" hold 5 / 2 + 1 = 3 items. A length that slips through by
                    // one still fails in the read itself.
                    if (static_cast<uint64_t>(length) > body.remaining() / item_bytes + 1) {
                        body.cut();
                        break;
                    }
                    // Other lists, and all lists of a face element without a usable index list,
                    // are read only to get past them.
                    const bool keep = static_cast<int>(k) == index_list;
                    if (keep) polygon.clear();
                    for (int64_t i = 0; i < length; ++i) {
                        if (keep) {
                            int64_t index;
                            if (!body.read_integer(property.value_type, index)) break;
                            polygon.push_back(index);
                            // A bad index doesn't end the loop: the rest of the list has to be
                            // consumed, or the next property would be read from the middle of it.
                            if (index < 0 || static_cast<uint64_t>(index) >= vertex_limit) sound = false;
                        } else {
                            double skipped;
                            if (!body.read(property.value_type, skipped)) break;
                        }
                    }
                    // When reading failed inside the list the polygon is incomplete, so it gives
                    // no triangles and is not counted here.
                    if (keep && !body.failed()) {
                        if (!sound || polygon.size() < 3) {
                            ++(sound ? report.left_out.too_few_corners : report.left_out.missing_vertex);
                            // The line is worked out for the first refused face only, which keeps
                            // the scan in line_at to a single run. The spaces are skipped first
                            // because the entry starts right behind the previous token, often
                            // still on the line before.
                            if (ascii && report.left_out.first_line == 0)
                                report.left_out.first_line =
                                    line_at(data, text_scan::skip_spaces(entry_start, data + size));
                        } else {
                            // A fan around the first corner: indices 4 5 6 7 give (4, 5, 6) and
                            // (4, 6, 7).
                            for (size_t i = 1; i + 1 < polygon.size(); ++i)
                                mesh.faces.push_back(Face{static_cast<uint32_t>(polygon[0]),
                                                          static_cast<uint32_t>(polygon[i]),
                                                          static_cast<uint32_t>(polygon[i + 1])});
                        }
                    }
                }
                // Leaves before `n` is raised and before the vertex is stored, so a half-read
                // entry is neither counted nor kept.
                if (body.failed()) break;
                if (is_vertex) mesh.vertices.push_back(v);
            }
            if (!body.failed()) continue;

            // The data ended inside this element, or reading stopped at a value it can't
            // take. Either ends the body: nothing after it can be found.
            const CutPart part = is_vertex ? CutPart::VertexList
                                 : is_face ? CutPart::FaceList
                                           : CutPart::OtherElement;
            // A failure fills either the cut or the stop, not both. If the fourth of 10 entries is
            // incomplete, the cut says 10 promised and 3 present.
            if (body.ran_out()) {
                report.cut.part = part;
                report.cut.promised = element.count;
                report.cut.present = n;
                if (part == CutPart::OtherElement) report.cut.element = element.name;
                if (ascii) report.cut.line = line_at(data, data + size);
            } else {
                report.stop.cause = body.stop_cause();
                report.stop.part = part;
                if (ascii) {
                    report.stop.line = line_at(data, body.stop_at());
                } else {
                    report.stop.offset = static_cast<uint64_t>(body.stop_at() - data);
                }
                // Includes the face at which reading stopped: a stop in the fourth of 10 leaves 10
                // - 3 = 7 out.
                if (is_face) faces_after_stop += element.count - n;
            }
        }
        report.left_out.after_stop = faces_after_stop;

        // Faces read before their vertices, or naming vertices the data cut off.
        const uint64_t vertex_count = mesh.vertices.size();
        // Faces that came before the vertices were measured against the announced count only. If 8
        // vertices were announced and 5 read, a triangle naming vertex 6 got through and is
        // dropped here. Closing up in place works because `kept` never passes the face being
        // looked at.
        size_t kept = 0;
        for (const Face& f : mesh.faces) {
            if (f.a < vertex_count && f.b < vertex_count && f.c < vertex_count) {
                mesh.faces[kept++] = f;
            } else {
                ++report.left_out.missing_vertex;
            }
        }
        mesh.faces.resize(kept);
        if (!seen_vertices) {
            result.error = "Not a PLY mesh: it has no vertex element.";
            result.mesh = MeshData{};
            result.report = ReadReport{};
            return result;
        }
        // Also set when the body was cut or stopped: the entries read until then stay in the mesh,
        // and the caller has to look at the report to learn of it.
        result.ok = true;
    } catch (const std::bad_alloc&) {
        // Replaces the whole result, so neither a half-filled mesh nor its report goes out with
        // the error.
        result = MeshReadResult{};
        result.error = "Memory fail.";
    }
    return result;
}
