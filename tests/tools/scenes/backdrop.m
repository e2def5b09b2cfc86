Vertex 1 -3 -3 0
Vertex 2 -1.5 -3 0
Vertex 3 0 -3 0
Vertex 4 1.5 -3 0
Vertex 5 3 -3 0
Vertex 6 -3 -1.5 0
Vertex 7 -1.5 -1.5 0
Vertex 8 0 -1.5 0
Vertex 9 1.5 -1.5 0
Vertex 10 3 -1.5 0
Vertex 11 -3 0 0
Vertex 12 -1.5 0 0
Vertex 13 0 0 0
Vertex 14 1.5 0 0
Vertex 15 3 0 0
Vertex 16 -3 1.5 0
Vertex 17 -1.5 1.5 0
Vertex 18 0 1.5 0
Vertex 19 1.5 1.5 0
Vertex 20 3 1.5 0
Vertex 21 -3 3 0
Vertex 22 -1.5 3 0
Vertex 23 0 3 0
Vertex 24 1.5 3 0
Vertex 25 3 3 0
Face 1 1 2 7 6
Face 2 2 3 8 7
Face 3 3 4 9 8
Face 4 4 5 10 9
Face 5 6 7 12 11
Face 6 7 8 13 12
Face 7 8 9 14 13
Face 8 9 10 15 14
Face 9 11 12 17 16
Face 10 12 13 18 17
Face 11 13 14 19 18
Face 12 14 15 20 19
Face 13 16 17 22 21
Face 14 17 18 23 22
Face 15 18 19 24 23
Face 16 19 20 25 24
