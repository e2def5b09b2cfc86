colours 4  0.2 0.6 0.9  0.2 0.6 0.9  0.2 0.6 0.9  0.2 0.6 0.9  end
Vertex 1 -1 -1 0
Vertex 2 1 -1 0
Vertex 3 1 1 0
Vertex 4 -1 1 0
Face 1 1 2 3 4
