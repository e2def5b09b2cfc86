#include "scene/ReducedMeshes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "bench/TorusMesh.h"
#include "scene/SceneView.h"
#include "utils/Mesh_ViewerMesh.h"

namespace {

TEST(ReducedMeshesTest, ACopyServesOnlyItsMeshGenerationAndGoesWithItsMesh) {
  ViewerMesh large, small;
  buildTorus(large, 100, 50);  // 10 000 triangles
  buildTorus(small, 10, 10);   // 200
  const std::size_t savedLarge = ReducedMeshes::largeFaces, savedTarget = ReducedMeshes::targetTriangles;
  ReducedMeshes::largeFaces = 1000;
  ReducedMeshes::targetTriangles = 500;
  ReducedMeshes copies;
  copies.build(large);
  copies.build(small);
  ASSERT_NE(copies.find(large), nullptr);
  EXPECT_LE(copies.find(large)->triangleCount(), 500u);
  EXPECT_EQ(copies.find(small), nullptr) << "a small mesh is drawn whole";

  large.touch();  // an edit: the copy no longer shows the mesh
  EXPECT_EQ(copies.find(large), nullptr);
  copies.build(large);
  ASSERT_NE(copies.find(large), nullptr);

  copies.keepOnly({&small});
  EXPECT_EQ(copies.find(large), nullptr);
  EXPECT_TRUE(copies.empty());
  ReducedMeshes::largeFaces = savedLarge;
  ReducedMeshes::targetTriangles = savedTarget;
}

// Waits for the workers, as the view's timer does.
void collectAll(ReducedMeshes& copies) {
  const auto start = std::chrono::steady_clock::now();
  while (copies.building() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    copies.collect();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class ReducedMeshesOnWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    ReducedMeshes::largeFaces = 1000;
    ReducedMeshes::targetTriangles = 500;
    buildTorus(large, 200, 100);  // 40 000 triangles
  }
  void TearDown() override {
    ReducedMeshes::largeFaces = savedLarge;
    ReducedMeshes::targetTriangles = savedTarget;
  }
  const std::size_t savedLarge = ReducedMeshes::largeFaces, savedTarget = ReducedMeshes::targetTriangles;
  ViewerMesh large;
};

TEST_F(ReducedMeshesOnWorkers, AWorkerBuildsTheSameCopyAsTheGuiThread) {
  ReducedMeshes onWorker, here;
  ViewerMesh small;
  buildTorus(small, 10, 10);
  EXPECT_TRUE(onWorker.startBuild(large));
  EXPECT_TRUE(onWorker.startBuild(large)) << "the running build serves";
  EXPECT_FALSE(onWorker.startBuild(small)) << "no build for a small mesh";
  EXPECT_EQ(onWorker.find(large), nullptr) << "nothing before it is collected";
  collectAll(onWorker);
  here.build(large);
  const ReducedMesh* built = onWorker.find(large);
  ASSERT_NE(built, nullptr);
  ASSERT_NE(here.find(large), nullptr);
  EXPECT_EQ(built->indices, here.find(large)->indices);
  EXPECT_EQ(built->positions, here.find(large)->positions);
  EXPECT_FALSE(onWorker.startBuild(large)) << "the current generation has its copy";

  // A copy that arrives after an edit is of the old generation and serves
  // nothing; a new build is started for the new one.
  large.touch();
  EXPECT_EQ(onWorker.find(large), nullptr);
  EXPECT_TRUE(onWorker.startBuild(large));
  onWorker.settle(large);
  EXPECT_FALSE(onWorker.building()) << "settle waits for the build";
  EXPECT_NE(onWorker.find(large), nullptr);
}

TEST_F(ReducedMeshesOnWorkers, BuildsOfMeshesThatGoAreCancelledAndLeaveNothing) {
  ViewerMesh second;
  buildTorus(second, 200, 100);
  ReducedMeshes copies;
  // Each way a mesh goes while its worker may still read it: the worker is
  // stopped and joined before the call returns, and no copy of it stays.
  copies.startBuild(large);
  copies.startBuild(second);
  copies.forget(large);
  copies.keepOnly({});
  EXPECT_FALSE(copies.building());
  collectAll(copies);
  EXPECT_TRUE(copies.empty());

  copies.startBuild(large);
  copies.clear();
  EXPECT_FALSE(copies.building());
  EXPECT_TRUE(copies.empty());

  // A cancelled build stops and keeps nothing.
  std::atomic<bool> cancel{true};
  ReducedMesh reduced;
  EXPECT_FALSE(reduced.build(large, 500, &cancel));
  EXPECT_EQ(reduced.triangleCount(), 0u);

  {
    ReducedMeshes goingAway;
    goingAway.startBuild(large);
  }  // the destructor joins the worker while the mesh is still there
}

TEST_F(ReducedMeshesOnWorkers, TheSceneStopsTheWorkerBeforeItDeletesAMesh) {
  // A mesh large enough that its build still runs when the scene deletes
  // it: replaced by a read, then cleared. The sanitizer build reports a
  // read after free if the worker is not stopped first.
  const std::string name = ::testing::TempDir() + "reduced-torus.m";
  {
    ViewerMesh torus;
    buildTorus(torus, 500, 400);  // 400 000 triangles
    std::ofstream os(name);
    torus.write(os);
  }
  SceneView scene;
  ASSERT_TRUE(scene.readMesh(name.c_str(), false).usable);
  ASSERT_TRUE(scene.reducedMeshes.startBuild(*scene.records[0].mesh));
  ASSERT_TRUE(scene.readMesh(name.c_str(), false).usable);  // deletes the first
  EXPECT_FALSE(scene.reducedMeshes.building());
  ASSERT_TRUE(scene.reducedMeshes.startBuild(*scene.records[0].mesh));
  scene.clear();
  EXPECT_FALSE(scene.reducedMeshes.building());
  EXPECT_TRUE(scene.reducedMeshes.empty());
  std::remove(name.c_str());
}

}  // namespace
