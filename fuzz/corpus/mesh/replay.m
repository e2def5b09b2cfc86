Vertex 1 0 0 0
Vertex 2 1 0 0 {rgb=(1 0 0)}
Vertex 3 0 1 0
Vertex 4 1 1 0 {cusp}
Face 1 1 2 3
Face 2 3 2 4 {mat=1}
Espl 2 3 5
Ecol 5 2
Eswa 1 4
MVertex 1 0.5 0.5 0 {rgb=(0 1 0)}
CVertex 9
DVertex 9
DFace 2
Vspl 3 1 0 10
EndMesh
trailing data
