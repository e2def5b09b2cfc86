# a comment
v 0 0 0
v 1 0 0
v 0 1 0
v 1 1 0
vt 0 0
f 1/1/1 2/2/2 3/3/3
f 3 2 4
