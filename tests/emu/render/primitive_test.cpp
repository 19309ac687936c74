// Primitive lists (reuse order, references) and the orientation rules.
#include "emu/render/primitive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks, without a machine, how a primitive list recycles its entries and how orientations
// combine. The list tests take primitives with alloc_primitive, make them live through append or
// append_or_return, and move them to the free list with release_all. Comparing pointers on the
// next allocation then shows the reuse order, which is first in, first out. The orientation tests
// run combine_orientation, reverse_orientation and oriented_texcoords over the values 0 to 7.
TEST(RenderPrimitiveList, ClippedPrimitivesJoinTheFreeListTail)
{
	render_primitive_list list;
	render_primitive *a = list.alloc_primitive(render_primitive::QUAD);
	render_primitive *b = list.alloc_primitive(render_primitive::QUAD);
	list.append(*a);
	list.append(*b);
	list.release_all(); // free: a, b
	render_primitive *c = list.alloc_primitive(render_primitive::LINE);
	EXPECT_EQ(a, c);
	list.append_or_return(*c, true); // free: b, a
	EXPECT_EQ(0, list.count());
	EXPECT_EQ(b, list.alloc_primitive(render_primitive::QUAD));
	EXPECT_EQ(a, list.alloc_primitive(render_primitive::QUAD));
	// Both go live again, which leaves the free list empty for the next step.
	list.append(*b);
	list.append(*a);

	// with an empty free list the clipped one comes straight back
	render_primitive *d = list.alloc_primitive(render_primitive::QUAD);
	list.append_or_return(*d, true);
	EXPECT_EQ(d, list.alloc_primitive(render_primitive::QUAD));
	list.append_or_return(*d, false);
	// b, a and d are live, and d was appended last, so nothing follows it.
	EXPECT_EQ(3, list.count());
	EXPECT_EQ(nullptr, d->next());
}

TEST(RenderPrimitiveList, ReferencesAndReleaseAll)
{
	render_primitive_list list;
	int x = 0, y = 0;
	list.hold_reference(&x);
	// Holding the same address again adds no entry, so x twice and y once count as 2.
	list.hold_reference(&x);
	list.hold_reference(&y);
	EXPECT_EQ(2, list.references().count());
	EXPECT_TRUE(list.holds_reference(&x));

	std::vector<render_primitive *> order;
	for (int i = 0; i < 3; i++)
	{
		order.push_back(list.alloc_primitive(render_primitive::QUAD));
		list.append(*order.back());
	}
	list.release_all();
	EXPECT_EQ(0, list.count());
	EXPECT_EQ(nullptr, list.first());
	EXPECT_FALSE(list.holds_reference(&x));
	EXPECT_FALSE(list.holds_reference(&y));
	for (int i = 0; i < 3; i++)
	{
		EXPECT_EQ(order[i], list.alloc_primitive(render_primitive::QUAD)) << i;
		list.append(*order[i]);
	}
}

TEST(RenderPrimitiveList, ResetLeavesNoTextureBehind)
{
	render_primitive_list list;
	render_primitive *p = list.alloc_primitive(render_primitive::QUAD);
	int texels;
	static const rgb_t pal[1] = {};
	p->texture.base = &texels;
	p->texture.palette = pal;
	// Entry 3 has 1 for the top left u, so coordinates left over from this use would fail the zero
	// check below.
	p->texcoords = oriented_texcoords[3];
	p->flags = 0x1234;
	list.append(*p);
	list.release_all();
	render_primitive *q = list.alloc_primitive(render_primitive::LINE);
	// The field checks prove something only when q is the recycled p, hence the assertion.
	ASSERT_EQ(p, q);
	EXPECT_EQ(std::uint32_t(render_primitive::LINE), q->type);
	EXPECT_EQ(nullptr, q->texture.base);
	EXPECT_EQ(nullptr, q->texture.palette);
	EXPECT_EQ(0.0f, q->texcoords.tl.u);
	EXPECT_EQ(0u, q->flags);
	list.append(*q);
}

TEST(RenderOrientation, CombineAndReverse)
{
	EXPECT_EQ(ROT270, reverse_orientation(ROT90));
	EXPECT_EQ(ROT90, reverse_orientation(ROT270));
	EXPECT_EQ(ROT180, reverse_orientation(ROT180));
	EXPECT_EQ(ROT0, reverse_orientation(ROT0));
	for (int o = 0; o < 8; o++)
	{
		EXPECT_EQ(ROT0, combine_orientation(o, reverse_orientation(o))) << o;
		EXPECT_EQ(o, combine_orientation(o, ROT0));
	}
	EXPECT_EQ(ROT180, combine_orientation(ROT90, ROT90));
	EXPECT_EQ(ROT0, combine_orientation(ROT90, ROT270));
	// the outer swap exchanges the inner flips: flip x under 90 degrees
	EXPECT_EQ(ORIENTATION_FLIP_Y ^ ROT90, combine_orientation(ORIENTATION_FLIP_X, ROT90));
}

TEST(RenderOrientation, OrientedTexcoords)
{
	// Each row lists u, v for top left, top right, bottom left and bottom right. Row 1 mirrors u,
	// so its top left starts at u 1.
	struct row { float c[8]; } const rows[8] = {
		{ { 0, 0, 1, 0, 0, 1, 1, 1 } },
		{ { 1, 0, 0, 0, 1, 1, 0, 1 } },
		{ { 0, 1, 1, 1, 0, 0, 1, 0 } },
		{ { 1, 1, 0, 1, 1, 0, 0, 0 } },
		{ { 0, 0, 0, 1, 1, 0, 1, 1 } },
		{ { 0, 1, 0, 0, 1, 1, 1, 0 } },
		{ { 1, 0, 1, 1, 0, 0, 0, 1 } },
		{ { 1, 1, 1, 0, 0, 1, 0, 0 } },
	};
	for (int o = 0; o < 8; o++)
	{
		const render_quad_texuv &t = oriented_texcoords[o];
		const float got[8] = { t.tl.u, t.tl.v, t.tr.u, t.tr.v, t.bl.u, t.bl.v, t.br.u, t.br.v };
		for (int i = 0; i < 8; i++)
			EXPECT_EQ(rows[o].c[i], got[i]) << "orientation " << o << " value " << i;
	}
}

} // anonymous namespace
