#pragma once
// The files a haplotype network can be written as: a figure (SVG, PDF, PNG)
// or the graph itself (GraphML, DOT), chosen by the file's extension or by
// name.

#include <optional>
#include <string>
#include <string_view>

namespace Rozideve {

enum class NetworkFormat { Svg, Pdf, Png, GraphMl, Dot };

// "svg", "graphml", ... as --network-format takes them.
std::string_view NetworkFormatWord(NetworkFormat format);
// The format a word names; none for any other word.
std::optional<NetworkFormat> NetworkFormatOfWord(std::string_view word);
// The format a path's extension names (".svg", ".GraphML", ...); none for any other.
std::optional<NetworkFormat> NetworkFormatOfPath(std::string_view path);
// "svg|pdf|png|graphml|dot", or the extensions as a message lists them:
// ".svg, .pdf, .png, .graphml or .dot".
std::string NetworkFormatWords();
std::string NetworkFormatExtensions();
bool IsNetworkFigure(NetworkFormat format);

}  // namespace Rozideve
