#pragma once
// Writing a ViewerMesh in the formats meshtool convert offers (.m, OBJ, PLY,
// STL, OFF), picked by the output name's extension, every coordinate as the
// shortest decimal that reads back to the same double and the vertex colours
// where the format has them.

#include <iosfwd>
#include <string>

class ViewerMesh;

enum class MeshOutputFormat { m, obj, ply, stl, off };

// The format of an output name by its extension (any case), .m for a name
// without one; false for an extension none of them has.
bool outputFormatOf(const char* name, MeshOutputFormat& format);

// The extensions outputFormatOf knows, for a message: ".m .obj .ply .stl .off".
const char* knownOutputExtensions();

// The shortest decimal that reads back to exactly value.
std::string shortestDecimal(double value);

// Writes mesh to os in format. PLY is binary little-endian unless asciiPly;
// STL is binary, in single precision, each face split into a fan of
// triangles. Colours are written when some vertex differs from the mesh
// colour: in the .m colour header, as three numbers after OBJ's v, as PLY's
// red/green/blue, as COFF and in STL's attribute words (bit 15 set, red in
// bits 10-14). False when the stream failed.
bool writeMeshAs(std::ostream& os, const ViewerMesh& mesh, MeshOutputFormat format, bool asciiPly = false);
