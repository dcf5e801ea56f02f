#pragma once
// Where the writers of outputs/ put their text: a file being written beside
// its final path (OutputFile), or a string, for checks. Writers call Write
// with pieces of any size; they never learn of a failure, which the file
// notes and reports when it is committed.

#include <string>
#include <string_view>

namespace Rozideve {

class TextOutput {
public:
    virtual ~TextOutput() = default;
    virtual void Write(std::string_view text) = 0;
};

class StringOutput : public TextOutput {
public:
    void Write(std::string_view piece) override { text.append(piece); }
    std::string text;
};

}  // namespace Rozideve
