/*
 * Reduces names to words that simple readers take whole, and keeps a list of such words distinct.
 * PlainToken works on one name and can give two names the same word; DistinctNames settles such
 * clashes for whatever form it is given, and DistinctPlainTokens joins the two.
 */
#include "outputs/plain_token.h"

#include <unordered_set>

namespace Rozideve {

namespace {

bool IsPlain(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool IsContinuation(unsigned char c)
{
    // UTF-8 continuation bytes have the top bits 10, that is 0x80 to 0xBF.
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string PlainToken(std::string_view text)
{
    std::string token;
    token.reserve(text.size());
    bool afterNonAscii = false;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80) {
            // A lead byte starts a character; the bytes that continue it add nothing.
            if (!(afterNonAscii && IsContinuation(c))) token.push_back('_');
            afterNonAscii = true;
            continue;
        }
        // After an ASCII byte, a stray continuation byte counts as a character of its own and gets
        // its own '_'.
        afterNonAscii = false;
        token.push_back(IsPlain(c) ? byte : '_');
    }
    return token;
}

PlainTokens DistinctNames(const std::vector<std::string>& names,
                          const std::function<std::string(std::string_view)>& form)
{
    PlainTokens result;
    result.tokens.reserve(names.size());
    std::unordered_set<std::string> taken;
    for (const std::string& name : names) {
        std::string token = form(name);
        // Only earlier words count as taken. "a b", "a_b" and "a-b" become a_b, a_b_2 and a_b_3:
        // three changed, two of them numbered. A later name "a_b_2" would then become a_b_2_2.
        if (taken.contains(token)) {
            ++result.numbered;
            std::string numbered;
            for (size_t k = 2;; ++k) {
                numbered = token;
                numbered += '_';
                numbered += std::to_string(k);
                if (!taken.contains(numbered)) break;
            }
            token = std::move(numbered);
        }
        taken.insert(token);
        if (token != name) ++result.changed;
        result.tokens.push_back(std::move(token));
    }
    return result;
}

PlainTokens DistinctPlainTokens(const std::vector<std::string>& names)
{
    return DistinctNames(names, [](std::string_view name) {
        std::string token = PlainToken(name);
        // An empty word would vanish from a list split at spaces and shift the words after it.
        if (token.empty()) token.push_back('_');
        return token;
    });
}

}  // namespace Rozideve
