x 3 1 0 0 0 1 0 0 0 1 Color 0.1 0.2 0.3 end
Vertex 1 0 0 0
Vertex 2 1 0 0
Vertex 3 0 1 0
Face 1 1 2 3
