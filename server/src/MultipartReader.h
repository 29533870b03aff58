#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// Reads a whole multipart/form-data body (RFC 7578): the parts between the boundary lines,
// each with its Content-Disposition field name and file name. The parts' data point into the
// body, which must outlive them.
class MultipartReader {
public:
    struct Part {
        std::string name;
        std::string fileName;
        std::string_view data;
    };
    enum class Outcome { Read, Malformed, TooManyParts, PartWithoutName };
    struct Result {
        Outcome outcome = Outcome::Malformed;
        std::vector<Part> parts;
    };

    static constexpr std::size_t maxParts = 8;

    // The boundary parameter of a multipart Content-Type; empty when there is none (or it is
    // not a valid boundary).
    static std::string boundaryOf(std::string_view contentType);
    static Result read(std::string_view body, std::string_view boundary);
};

} // namespace bramble
