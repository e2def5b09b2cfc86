PMeshLite
Vertex 1 0 0 0
Vertex 2 1 0 0 {rgb=(1 0 0)}
Vertex 3 0 1 0
Vertex 4 1 1 0 {cusp}
Face 1 1 2 3
Face 2 3 2 4 {mat=1}
