#include "engine/gfx/Mesh.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>

namespace engine::gfx {
namespace {

struct ShapeCase {
    std::string name;
    std::function<Mesh()> make;
    Vector3 size;  // of the bounding box
};

const ShapeCase kShapes[] = {
    {"box", [] { return shapes::Box({1.f, 2.f, 3.f}); }, {1.f, 2.f, 3.f}},
    {"sphere", [] { return shapes::Sphere(0.5f, 16, 12); }, {1.f, 1.f, 1.f}},
    {"capsule", [] { return shapes::Capsule(0.25f, 1.5f, 16, 6); }, {0.5f, 1.5f, 0.5f}},
    {"cylinder", [] { return shapes::Cylinder(0.5f, 2.f, 16); }, {1.f, 2.f, 1.f}},
    {"cone", [] { return shapes::Cone(0.5f, 1.f, 16); }, {1.f, 1.f, 1.f}},
};

// Front faces are counter-clockwise seen from outside: the triangle's own normal must point
// away from the shape's centre and agree with the vertex normals, or culling eats the surface.
TEST(GfxMesh, ShapesFaceOutwardsWithMatchingNormals) {
    for (const ShapeCase& s : kShapes) {
        SCOPED_TRACE(s.name);
        Mesh m = s.make();
        ASSERT_EQ(m.Positions.size(), m.Normals.size());
        ASSERT_EQ(m.Indices.size() % 3, 0u);
        ASSERT_GT(m.TriangleCount(), 0u);
        Bounds b = m.ComputeBounds();
        EXPECT_NEAR(b.Size().x, s.size.x, 1e-4f);
        EXPECT_NEAR(b.Size().y, s.size.y, 1e-4f);
        EXPECT_NEAR(b.Size().z, s.size.z, 1e-4f);
        for (std::size_t t = 0; t < m.TriangleCount(); ++t) {
            std::uint32_t i0 = m.Indices[3 * t], i1 = m.Indices[3 * t + 1], i2 = m.Indices[3 * t + 2];
            ASSERT_LT(std::max({i0, i1, i2}), m.Positions.size());
            Vector3 face = glm::cross(m.Positions[i1] - m.Positions[i0], m.Positions[i2] - m.Positions[i0]);
            ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t;
            Vector3 centre = (m.Positions[i0] + m.Positions[i1] + m.Positions[i2]) / 3.f - b.Center();
            EXPECT_GT(glm::dot(face, centre), 0.f) << "triangle " << t << " faces inwards";
            EXPECT_GT(glm::dot(face, m.Normals[i0] + m.Normals[i1] + m.Normals[i2]), 0.f) << "triangle " << t;
        }
    }
}

TEST(GfxMesh, PlaneFacesUp) {
    Mesh m = shapes::Plane(4.f, 2.f);
    Vector3 face = glm::cross(m.Positions[m.Indices[1]] - m.Positions[m.Indices[0]],
                              m.Positions[m.Indices[2]] - m.Positions[m.Indices[0]]);
    EXPECT_GT(face.y, 0.f);
    EXPECT_NEAR(m.ComputeBounds().Size().x, 4.f, 1e-6f);
    EXPECT_NEAR(m.ComputeBounds().Size().z, 2.f, 1e-6f);
}

TEST(GfxMesh, TrianglesKeepTheirColoursAndFlatNormals) {
    // Two floor triangles of an arena, wound to face up, in two colours.
    std::vector<Vector3> tris{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    Mesh m = shapes::FromTriangles(tris, {palette::Sand, palette::Stone});
    ASSERT_EQ(m.TriangleCount(), 2u);
    for (const Vector3& n : m.Normals) EXPECT_NEAR(n.y, 1.f, 1e-6f);
    EXPECT_EQ(m.Colors[0], palette::Sand);
    EXPECT_EQ(m.Colors[5], palette::Stone);
}

TEST(GfxMesh, SmoothNormalsCloseTheOutlineAtHardEdges) {
    Mesh m = shapes::Box({2.f, 2.f, 2.f});
    std::vector<Vector3> smooth = m.SmoothNormals();
    // Each corner has three copies with the three face normals; all share one diagonal.
    for (std::size_t i = 0; i < m.Positions.size(); ++i)
        EXPECT_NEAR(glm::dot(smooth[i], glm::normalize(m.Positions[i])), 1.f, 1e-5f);
}

TEST(GfxMesh, PartsOfABodyKeepTheirBonesApart) {
    // Two boxes side by side touch at a corner; on different bones their outlines stay apart.
    Mesh body;
    body.Append(shapes::Box({1.f, 1.f, 1.f}), Matrix4(1.f), 0);
    body.Append(shapes::Box({1.f, 1.f, 1.f}), glm::translate(Matrix4(1.f), Vector3(1.f, 0.f, 0.f)), 1);
    ASSERT_EQ(body.Bones.size(), body.Positions.size());
    EXPECT_EQ(body.Bones.front(), 0);
    EXPECT_EQ(body.Bones.back(), 1);
    std::vector<Vector3> smooth = body.SmoothNormals();
    const Vector3 corner(0.5f, 0.5f, 0.5f);
    int checked = 0;
    for (std::size_t i = 0; i < body.Positions.size(); ++i) {
        if (glm::length(body.Positions[i] - corner) > 1e-5f) continue;
        Vector3 expected = body.Bones[i] == 0 ? Vector3(1.f, 1.f, 1.f) : Vector3(-1.f, 1.f, 1.f);
        EXPECT_NEAR(glm::dot(smooth[i], glm::normalize(expected)), 1.f, 1e-5f);
        ++checked;
    }
    EXPECT_EQ(checked, 6);
}

TEST(GfxMesh, AppendMovesPartsAndTurnsTheirNormals) {
    Mesh m;
    Matrix4 turn = glm::mat4_cast(glm::angleAxis(glm::radians(90.f), kForward));
    Mesh part = shapes::Plane(1.f, 1.f);
    m.Append(part, glm::translate(Matrix4(1.f), Vector3(0.f, 5.f, 0.f)) * turn);
    for (const Vector3& p : m.Positions) EXPECT_NEAR(p.y, 5.f, 0.51f);
    // The up-facing plane turned a quarter about z faces -x.
    EXPECT_NEAR(m.Normals[0].x, -1.f, 1e-5f);
    std::uint64_t before = m.Version();
    m.Paint(palette::Gold);
    EXPECT_GT(m.Version(), before) << "a repaint must reach the card";
    EXPECT_EQ(m.Colors.size(), m.Positions.size());
}

}  // namespace
}  // namespace engine::gfx
