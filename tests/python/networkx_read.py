#!/usr/bin/env python3
"""Reads a GraphML network with networkx and prints what it holds, one
line per graph attribute, node and edge, attributes sorted by name with
their Python types: an independent reader of Rozideve's GraphML.
Exits 77 when networkx is missing."""
import sys

try:
    import networkx
except ImportError:
    sys.exit(77)


def shown(attributes):
    return " ".join(f"{name}={type(value).__name__}:{value!r}" for name, value in sorted(attributes.items()))


graph = networkx.read_graphml(sys.argv[1])
print("directed", graph.is_directed())
# networkx adds what it would write back as defaults.
print("graph", shown({k: v for k, v in graph.graph.items() if k not in ("node_default", "edge_default")}))
for node, attributes in graph.nodes(data=True):
    print("node", node, shown(attributes))
for a, b, attributes in graph.edges(data=True):
    print("edge", a, b, shown(attributes))
