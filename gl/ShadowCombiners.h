#pragma once
// The light passes' shadowing with register combiners: two general stages and
// the final combiner write T * (K + (1 - K) * S) * P + S * Q, with S the
// compared depth texture on unit 0, K constant colour 0, P and Q the diffuse
// and specular colours and T the mesh texture on unit 1 (or 1).

// Programs the stages and enables the combiners; textured takes T from unit 1.
void setupShadowCombiners(bool textured);
// K, the fraction of its diffuse light that a hidden point keeps.
void setKeptDiffuse(float fraction);
