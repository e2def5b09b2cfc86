// Every static object of the mesh library lives in this one file, so that the
// order in which they are built is fixed. They are destroyed in reverse order
// at exit: each pool prints its line (DEBUG >= 1) after the maps and stacks it
// feeds have been emptied, and the warning summary comes between the stack and
// the map pools.

#include "utils/Mesh_Map.h"
#include "utils/Mesh_Mesh.h"
#include "utils/Mesh_Queue.h"
#include "utils/Mesh_Stack.h"
#include "utils/mesh/MeshWarnings.h"

namespace {

// The count of every warning text; prints the summary when destroyed.
class WarningCounts {
 public:
  constexpr WarningCounts() = default;
  ~WarningCounts() {
    if (!counts.empty()) {
      writeNote("Summary of warnings:\n");
      for (BMapIter<const char*, int> mi(counts); mi; mi.next()) writeNote(" %5d '%s'\n", mi.value(), mi.key());
    }
    counts.clear();
  }
  int count(const char* text) {
    int previous = counts.get(text);
    if (previous)
      counts.replace(text, previous + 1);
    else
      counts.enter(text, 1);
    return previous;
  }

 private:
  BMap<const char*, int> counts;
};

}  // namespace

// The record stores and string tables are constant-initialised and hold
// nothing the pools report.
RecordStore<Vertex> Vertex::store;
RecordStore<Face> Face::store;
RecordStore<Edge> Edge::store;
RecordStore<HEdge> HEdge::store;
RecordStrings Vertex::strings;
RecordStrings Face::strings;
RecordStrings Edge::strings;
RecordStrings HEdge::strings;
Pool Vertex::pool(Vertex::kReportedSize, "MVertex");
Pool Face::pool(Face::kReportedSize, "MFace");
Pool Edge::pool(Edge::kReportedSize, "MEdge");
Pool HEdge::pool(HEdge::kReportedSize, "MHEdge");
Pool BMapBase::pool(sizeof(BMapBase), "BMap");
Pool BMapBase::nodePool(sizeof(BMapBase::Node), "BMap::Node");
static WarningCounts warningCounts;
Pool BStackBase::pool(sizeof(BStackBase), "BStack");
Pool BStackBase::nodePool(sizeof(BStackBase::Node), "BStack::Node");
Pool BQueueBase::nodePool(sizeof(BQueueBase::Node), "BQueue::Node");

int countWarning(const char* text) { return warningCounts.count(text); }

void prepareRecordStores() {
  Vertex::store.prepare();
  Face::store.prepare();
  Edge::store.prepare();
  HEdge::store.prepare();
}
