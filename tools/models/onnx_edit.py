"""Small graph edits shared by the model scripts."""
import onnx


def keep_only(graph, outputs=None):
    """Drops the nodes and initializers that none of OUTPUTS (default: the graph's outputs)
    depends on, keeping the node order."""
    needed = set(outputs if outputs is not None else (o.name for o in graph.output))
    keep = []
    for node in reversed(list(graph.node)):
        if any(o in needed for o in node.output):
            keep.append(onnx.NodeProto.FromString(node.SerializeToString()))
            needed.update(node.input)
    del graph.node[:]
    graph.node.extend(reversed(keep))
    inits = [onnx.TensorProto.FromString(i.SerializeToString())
             for i in graph.initializer if i.name in needed]
    del graph.initializer[:]
    graph.initializer.extend(inits)
