"""Reads a network figure back as an independent reader would.

Usage: network_figure_read.py svg FILE.svg
       network_figure_read.py png FILE.png

svg: parses the file with xml.etree (a parse error is a failure) and prints,
one a line with tab-separated fields:
    node TITLE RX FILLS    for each node group: the radius of its outline
                           circle and the colours filling it, comma-separated
    label TITLE TEXT       for each text of a node or an edge group
    edge TITLE             for each edge group
    legend COLOUR          for each filled square of the graph, in order
    graph TEXT             for each text outside the nodes and edges, in order
png: decodes the image (every row's filter and the whole of its pixel data)
and prints "png WIDTH HEIGHT".
Problems go to standard error and the exit code is then 1.
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"


def read_svg(path):
    root = ET.parse(path).getroot()
    graph = root.find(SVG + "g")
    for element in graph:
        tag = element.tag[len(SVG):]
        if tag == "polygon" and element.get("fill") not in (None, "none", "white", "transparent"):
            print("legend\t%s" % element.get("fill"))
        elif tag == "text":
            print("graph\t%s" % "".join(element.itertext()))
        elif tag == "g":
            title = element.find(SVG + "title").text
            kind = element.get("class")
            if kind == "node":
                rx = ""
                fills = []
                for shape in element:
                    name = shape.tag[len(SVG):]
                    if name in ("ellipse", "path", "polygon"):
                        fill = shape.get("fill")
                        if name == "polygon" and shape.get("fill-opacity") is not None:
                            continue  # the box behind a label
                        if fill not in (None, "none"):
                            fills.append(fill)
                        if name == "ellipse":
                            rx = shape.get("rx")
                print("node\t%s\t%s\t%s" % (title, rx, ",".join(fills)))
            elif kind == "edge":
                print("edge\t%s" % title)
            for text in element.iter(SVG + "text"):
                print("label\t%s\t%s" % (title, "".join(text.itertext())))


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    pos = 8
    idat = b""
    header = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) != crc:
            raise ValueError("bad CRC in %r" % kind)
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    if depth != 8 or interlace != 0:
        raise ValueError("unexpected depth %d or interlace %d" % (depth, interlace))
    pixels = zlib.decompress(idat)
    stride = 1 + width * channels
    if len(pixels) != stride * height:
        raise ValueError("%d bytes of pixels for %dx%d" % (len(pixels), width, height))
    if any(pixels[row * stride] > 4 for row in range(height)):
        raise ValueError("a row with an unknown filter")
    print("png\t%d\t%d" % (width, height))


def main():
    try:
        {"svg": read_svg, "png": read_png}[sys.argv[1]](sys.argv[2])
    except Exception as error:  # noqa: BLE001 - any failure to read is the finding
        print("%s: %s" % (sys.argv[2], error), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
