#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "contestants/character.h"
#include "contestants/character_hair.h"
#include "contestants/hair.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/tube_renderer.h"
#include "engine/ui/canvas.h"
#include "game_fixture.h"
#include "offscreen_shot.h"
#include "screen_measure.h"
#include "ui/follow_target.h"
#include "utils/color_utils.h"

namespace scenes {
namespace {

using contestants::Character;
using contestants::CharacterHair;
using engine::Color;
using engine::Vector3;
using testing_support::At;
using testing_support::Contrast;
using testing_support::Luminance;
using testing_support::Shoot;

// Keeps a character running one way.
class Runner : public engine::Component {
public:
    Vector3 direction{0, 0, 1};
    void Update() override { GetComponent<Character>()->Translate(direction); }
};

// Holds the camera straight above the hair, `behind` units behind the head and `height` above
// the strands, looking down with the running direction up the picture.
class Overhead : public engine::Component {
public:
    Character* target = nullptr;
    Vector3 direction{0, 0, 1};
    float behind = 0.0f, height = 0.0f;
    void LateUpdate() override {
        float y = 0.0f;
        const contestants::CharacterHair& hair = *target->GetCharacterHair();
        const size_t n = hair.hairList()[0].size();
        for (size_t j = 0; j < n; ++j)
            y += hair.SegmentPosition(0, j).y / static_cast<float>(n);
        const Vector3 p = target->transform().position() - direction * behind;
        engine::Transform& cam = engine::Camera::main()->transform();
        cam.SetPosition({p.x, y + height, p.z});
        cam.SetRotation(engine::LookRotation({0, -1, 0}, direction));
    }
};

// Paints every tube its own colour after the character has applied its look.
class StrandPainter : public engine::Component {
public:
    std::vector<Color> paints;
    void LateUpdate() override {
        const auto& tubes = GetComponent<CharacterHair>()->tubes();
        for (size_t t = 0; t < tubes.size() && t < paints.size(); ++t)
            utils::ColorUtils::SetPropertyBlockColor(*tubes[t], paints[t]);
    }
};

// The index of the palette colour a pixel shows whatever its shading (colours compared scaled
// to their brightest channel), or -1 for none of them.
int Shade(const Color& c, const std::vector<Color>& palette) {
    auto hue = [](const Color& x) {
        const float m = std::max({x.r, x.g, x.b});
        return m < 0.08f ? Vector3(-1.0f) : Vector3(x.r, x.g, x.b) / m;
    };
    const Vector3 h = hue(c);
    if (h.x < 0.0f)
        return -1;
    for (size_t i = 0; i < palette.size(); ++i)
        if (glm::distance(h, hue(palette[i])) < 0.2f)
            return static_cast<int>(i);
    return -1;
}

class HairPicturesTest : public testing_support::GameFixture {
protected:
    // The player alone in the arena with long hair, run straight for a while; the camera then
    // looks down at the hair from `height` above it, centred `behind` units behind the head.
    void LayOutLongHair(float behind, float height) {
        PlayAlone();
        _segments = strands()[0].size() +
                    6 * static_cast<size_t>(match::GameManager::Constants().CollectableHairCount);
        for (int i = 0; i < 6; ++i)
            player().GetCharacterHair()->AddHair();
        // Towards the middle of the arena, which leaves room for the run whatever the start.
        Vector3 p = player().transform().position();
        p.y = 0.0f;
        _direction = glm::length(p) > 1.0f ? -glm::normalize(p) : Vector3(0, 0, 1);
        player().gameObject().AddComponent<Runner>().direction = _direction;
        StepSeconds(3.5f);
        scene().FindObjectOfType<ui::FollowTarget>()->SetEnabled(false);
        auto& overhead = scene().CreateGameObject("Overhead").AddComponent<Overhead>();
        overhead.target = &player();
        overhead.direction = _direction;
        overhead.behind = behind;
        overhead.height = height;
    }

    const std::vector<std::vector<contestants::Hair*>>& strands() {
        return player().GetCharacterHair()->hairList();
    }
    // Segment j of strand k.
    Vector3 Segment(int k, size_t j) { return player().GetCharacterHair()->SegmentPosition(k, j); }
    // Where segment j of the four strands crosses the hair: the middle of the four, and the
    // unit step from strand 0's side to strand 1's.
    std::pair<Vector3, Vector3> Section(size_t j) {
        Vector3 middle(0.0f);
        for (int k = 0; k < 4; ++k)
            middle += Segment(k, j) / 4.0f;
        return {middle, glm::normalize(Segment(1, j) - Segment(0, j))};
    }
    // The screen point of a world point, or false when it falls off the picture.
    bool OnPicture(const Vector3& world, engine::Vector2& out, float margin = 10.0f) {
        const Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        out = {s.x, s.y};
        return s.z > 0 && s.x > margin && s.y > margin && s.x < engine::Screen::width() - margin &&
               s.y < engine::Screen::height() - margin;
    }

    Vector3 _direction{0, 0, 1};
    size_t _segments = 0;  // per strand, once grown
};

TEST_F(HairPicturesTest, LongHairIsDrawnInTheLooksColourAllTheWayToTheTip) {
    // The whole hair in one picture.
    LayOutLongHair(10.0f, 26.0f);
    const auto image = Shoot(eng(), 3, "ta_hair_long.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    ASSERT_EQ(strands().size(), 4u);
    for (const auto& strand : strands())
        ASSERT_EQ(strand.size(), _segments);
    const Color look = player().SkinData().Color;
    // Across every link from the head to the tip: the look's colour where the strands lie, then
    // the floor (or the shadow the hair leaves on it) either side. Over the thicker half the
    // inner pair fills the gap between the outer ones; towards the tip the strands narrow and
    // the floor shows between them.
    int sections = 0;
    const size_t links = strands()[0].size();
    for (size_t j = 2; j < links; ++j) {
        const auto [middle, across] = Section(j);
        engine::Vector2 s;
        if (!OnPicture(middle, s))
            continue;
        ++sections;
        int hair = 0;
        for (float t = -0.3f; t <= 0.3f; t += 0.02f) {
            ASSERT_TRUE(OnPicture(middle + across * t, s));
            hair += Shade(At(*image, s), {look}) == 0;
        }
        EXPECT_GT(hair, 2) << "link " << j;
        if (j < links / 2)
            for (float t : {-0.2f, -0.1f, 0.0f, 0.1f, 0.2f}) {
                ASSERT_TRUE(OnPicture(middle + across * t, s));
                EXPECT_EQ(Shade(At(*image, s), {look}), 0) << "link " << j << " at " << t;
            }
        for (float t : {-0.6f, 0.6f}) {
            ASSERT_TRUE(OnPicture(middle + across * t, s));
            EXPECT_NE(Shade(At(*image, s), {look}), 0) << "link " << j << " at " << t;
        }
    }
    EXPECT_GE(sections, static_cast<int>(_segments) - 5);
}

TEST_F(HairPicturesTest, EachOfTheFourStrandsIsDrawnInItsOwnPlace) {
    // A close look at a stretch of the hair, each tube painted its own colour.
    LayOutLongHair(6.0f, 5.0f);
    const std::vector<Color> paints = {Color(1, 0, 0), Color(0, 0, 1), Color(1, 1, 0),
                                       Color(1, 0, 1)};
    player().gameObject().AddComponent<StrandPainter>().paints = paints;
    const auto image = Shoot(eng(), 3, "ta_hair_strands.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    // Across the hair from strand 0's side: the outer strand 0, the inner pair 2 and 3, then the
    // outer strand 1, each seen where it lies.
    const std::vector<int> expected = {0, 2, 3, 1};
    int sections = 0;
    for (size_t j = 0; j < strands()[0].size(); ++j) {
        const auto [middle, across] = Section(j);
        engine::Vector2 s;
        if (!OnPicture(middle, s, 60.0f))
            continue;
        ++sections;
        std::vector<int> seen;
        for (float t = -0.5f; t <= 0.5f; t += 0.005f) {
            ASSERT_TRUE(OnPicture(middle + across * t, s));
            const int k = Shade(At(*image, s), paints);
            if (k >= 0 && (seen.empty() || seen.back() != k))
                seen.push_back(k);
        }
        EXPECT_EQ(seen, expected) << "link " << j;
    }
    EXPECT_GE(sections, 5);
}

TEST_F(HairPicturesTest, StrandsTaperFromTheRootToTheTip) {
    LayOutLongHair(10.0f, 26.0f);
    const std::vector<Color> paints = {Color(1, 0, 0), Color(0, 0, 1), Color(1, 1, 0),
                                       Color(1, 0, 1)};
    player().gameObject().AddComponent<StrandPainter>().paints = paints;
    const auto image = Shoot(eng(), 3, "ta_hair_taper.png");
    if (!image)
        GTEST_SKIP() << "no GL context offscreen";
    // The width of an outer strand across the hair, in picture pixels, at link j.
    auto width = [&](size_t j) {
        const auto [middle, across] = Section(j);
        engine::Vector2 a, b;
        EXPECT_TRUE(OnPicture(middle, a));
        EXPECT_TRUE(OnPicture(middle + across, b));
        const float pixelsPerUnit = glm::distance(a, b);
        int red = 0;
        for (float t = -0.6f; t <= 0.0f; t += 0.25f / pixelsPerUnit) {
            engine::Vector2 s;
            EXPECT_TRUE(OnPicture(middle + across * t, s));
            red += Shade(At(*image, s), paints) == 0;
        }
        return static_cast<float>(red) * 0.25f;
    };
    const size_t links = strands()[0].size();
    const float root = width(3), middle = width(links / 2), tip = width(links - 2);
    EXPECT_GT(root, 3.0f);
    EXPECT_LT(middle, root);
    EXPECT_LT(tip, middle);
    EXPECT_LT(tip, root * 0.6f) << "root " << root << " px, tip " << tip << " px";
}

TEST_F(HairPicturesTest, EveryLooksHairStandsOutFromTheFloor) {
    // Two looks at a time on the outer strands, whose outer sides lie against the floor: between
    // the floor and a strand's middle there is an edge at least 3:1 darker than the floor (even
    // for a look of the floor's own colour).
    // A picture a run: a match takes one.
    const auto looks = spawner().references.Skins.SkinColors;
    ASSERT_FALSE(looks.empty());
    for (size_t first = 0; first < looks.size(); first += 2) {
        Start();
        LayOutLongHair(10.0f, 26.0f);
        auto& painter = player().gameObject().AddComponent<StrandPainter>();
        const Color a = looks[first].Color, b = looks[(first + 1) % looks.size()].Color;
        // The inner pair in grey, so that only the outer strands carry the looks.
        painter.paints = {a, b, Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f)};
        const auto image = Shoot(eng(), 2, "ta_hair_contrast.png");
        if (!image)
            GTEST_SKIP() << "no GL context offscreen";
        const size_t links = strands()[0].size();
        int measured = 0;
        for (size_t j = 3; j + 2 < links; j += 3)
            for (int side : {-1, 1}) {
                const auto [middle, across] = Section(j);
                if (middle.y > 0.3f)
                    continue;  // rising to the head, off the floor
                engine::Vector2 s, o;
                if (!OnPicture(middle + across * (0.9f * side), o))
                    continue;
                const float floor = Luminance(At(*image, o));
                // From the floor inwards to the outer strand's middle: the darkest on the way.
                const Vector3 strand = Segment(side < 0 ? 0 : 1, j);
                const float centre = std::abs(glm::dot(strand - middle, across));
                float darkest = floor;
                for (float t = 0.9f; t > centre; t -= 0.005f) {
                    ASSERT_TRUE(OnPicture(middle + across * (t * side), s));
                    darkest = std::min(darkest, Luminance(At(*image, s)));
                }
                EXPECT_GE(Contrast(floor, darkest), 3.0f)
                    << "look " << (side < 0 ? first : (first + 1) % looks.size()) << " link " << j;
                ++measured;
            }
        EXPECT_GT(measured, 10);
    }
}

}  // namespace
}  // namespace scenes
