/*
 * Maps network formats to their words and back, from a word or from a path's extension, and lists
 * them for messages. The lookups and listings walk one table and take the spelling from one
 * function, so what is accepted and what is shown stay in step.
 */
#include "network/network_formats.h"

#include <array>
#include <cctype>

namespace Rozideve {

namespace {

// The order here is the order of both listings, and a format left out would be neither found nor
// listed.
constexpr std::array kFormats{NetworkFormat::Svg, NetworkFormat::Pdf, NetworkFormat::Png,
                              NetworkFormat::GraphMl, NetworkFormat::Dot};

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // The casts matter: tolower is undefined for the negative values a signed char can hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::string_view NetworkFormatWord(NetworkFormat format)
{
    switch (format) {
        case NetworkFormat::Svg:
            return "svg";
        case NetworkFormat::Pdf:
            return "pdf";
        case NetworkFormat::Png:
            return "png";
        case NetworkFormat::GraphMl:
            return "graphml";
        case NetworkFormat::Dot:
            return "dot";
    }
    return "";
}

std::optional<NetworkFormat> NetworkFormatOfWord(std::string_view word)
{
    // Case counts here, so "SVG" finds nothing, though a path ending in ".SVG" does.
    for (const NetworkFormat format : kFormats)
        if (word == NetworkFormatWord(format)) return format;
    return std::nullopt;
}

std::optional<NetworkFormat> NetworkFormatOfPath(std::string_view path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: in "a.svg/net" the dot is at 1 and the
    // slash at 5, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    for (const NetworkFormat format : kFormats)
        if (SameLetters(path.substr(dot + 1), NetworkFormatWord(format))) return format;
    return std::nullopt;
}

std::string NetworkFormatWords()
{
    std::string words;
    for (const NetworkFormat format : kFormats) {
        if (!words.empty()) words += '|';
        words += NetworkFormatWord(format);
    }
    return words;
}

std::string NetworkFormatExtensions()
{
    std::string text;
    for (size_t i = 0; i < kFormats.size(); ++i) {
        text += i == 0 ? "." : i + 1 == kFormats.size() ? " or ." : ", .";
        text += NetworkFormatWord(kFormats[i]);
    }
    return text;
}

bool IsNetworkFigure(NetworkFormat format)
{
    return format == NetworkFormat::Svg || format == NetworkFormat::Pdf || format == NetworkFormat::Png;
}

}  // namespace Rozideve
