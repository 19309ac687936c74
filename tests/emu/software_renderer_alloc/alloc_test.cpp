// Drawing a frame must not allocate: a counting operator new watches a
// list of every kind of primitive drawn by both renderer members.
#include "emu/render/software_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Goes up only while g_counting is set, so building the list and the test framework's own work
// stay out of the number.
std::size_t g_allocations = 0;
bool g_counting = false;

} // anonymous namespace

// Replaces the allocator for the whole program, containers included. The default array form ends
// up here too, so a new[] while drawing also counts.
void *operator new(std::size_t size)
{
	if (g_counting)
		g_allocations++;
	// malloc(0) may return null, which would read as a failure here, so an empty request takes one
	// byte.
	if (void *p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}
// the replaced new takes its memory from malloc
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Fills the primitive before appending it and returns it by reference, so the caller can still set
// a texture on the one in the list.
render_primitive &add(render_primitive_list &list, std::uint32_t type, render_bounds bounds, render_color color, std::uint32_t flags)
{
	render_primitive &p = *list.alloc_primitive(type);
	p.bounds = bounds;
	p.color = color;
	p.flags = flags;
	p.width = 2.0f;
	p.texcoords = oriented_texcoords[0];
	list.append(p);
	return p;
}

TEST(SoftwareRendererAlloc, DrawingAllocatesNothing)
{
	std::vector<std::uint32_t> tex(64, 0x80ffffff);
	std::vector<rgb_t> lut(1024, rgb_t(0x80));
	const rgb_t pal[1] = { rgb_t(0xffffffff) };
	const std::uint16_t idx[2] = { 0, 0 };
	std::vector<std::uint32_t> dest(32 * 32, 0);

	render_primitive_list list;
	render_primitive &a = add(list, render_primitive::QUAD, { 0, 0, 32, 32 }, { 0.7f, 1, 0.5f, 1 }, PRIMFLAG_TEXFORMAT(TEXFORMAT_ARGB32) | PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA) | PRIMFLAG_TEXWRAP(true));
	a.texture = render_texinfo{ tex.data(), 8, 8, 8, 0, 0, ~0ULL, lut.data(), 1024 };
	render_primitive &p = add(list, render_primitive::QUAD, { 0, 0, 32, 32 }, { 0.5f, 1, 1, 1 }, PRIMFLAG_TEXFORMAT(TEXFORMAT_PALETTE16) | PRIMFLAG_BLENDMODE(BLENDMODE_ADD));
	p.texture = render_texinfo{ const_cast<std::uint16_t *>(idx), 1, 1, 1, 0, 0, ~0ULL, pal, 1 };
	add(list, render_primitive::QUAD, { 1, 1, 5, 5 }, { 0.5f, 1, 0, 0 }, PRIMFLAG_BLENDMODE(BLENDMODE_ALPHA));
	add(list, render_primitive::LINE, { 0, 0, 31, 9 }, { 1, 1, 1, 1 }, PRIMFLAG_ANTIALIAS(true));
	add(list, render_primitive::LINE, { 0, 0, 9, 31 }, { 1, 1, 1, 1 }, 0);

	// Counting starts once the list and buffers exist and stops before EXPECT_EQ, which may
	// allocate itself.
	g_allocations = 0;
	g_counting = true;
	software_renderer_nearest::draw_primitives(list, dest.data(), 32, 32, 32);
	software_renderer_bilinear::draw_primitives(list, dest.data(), 32, 32, 32);
	g_counting = false;
	EXPECT_EQ(0u, g_allocations);
}

} // anonymous namespace
