// Primitive lists: released primitives and references are kept for reuse
// until the list itself goes.
#include "emu/render/primitive.h"

// Recycles the primitives and bitmap references behind a frame's list. alloc_primitive hands out a
// cleared primitive that is on no list yet, append_or_return then links it or gives it back, and
// release_all returns both lists to their allocators. The table is indexed by the orientation
// bits: entry 5, swap plus flip X, puts texture corner (0, 1) at the top left.
const render_quad_texuv oriented_texcoords[8] =
{
	{ { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } },
	{ { 1, 0 }, { 0, 0 }, { 1, 1 }, { 0, 1 } },
	{ { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 0 } },
	{ { 1, 1 }, { 0, 1 }, { 1, 0 }, { 0, 0 } },
	{ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } },
	{ { 0, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } },
	{ { 1, 0 }, { 1, 1 }, { 0, 0 }, { 0, 1 } },
	{ { 1, 1 }, { 1, 0 }, { 0, 1 }, { 0, 0 } },
};

render_primitive_list::~render_primitive_list()
{
	release_all();
}

render_primitive *render_primitive_list::alloc_primitive(std::uint32_t type)
{
	render_primitive &prim = m_primitive_allocator.alloc();
	prim.reset();
	prim.type = type;
	return &prim;
}

void render_primitive_list::append_or_return(render_primitive &prim, bool clipped) noexcept
{
	if (clipped)
		m_primitive_allocator.reclaim(prim);
	else
		m_primlist.append(prim);
}

void render_primitive_list::hold_reference(const void *refptr)
{
	// The linear search keeps an address from being listed twice, however many primitives read
	// that bitmap.
	if (holds_reference(refptr))
		return;
	reference &ref = m_reference_allocator.alloc();
	ref.m_refptr = refptr;
	m_reflist.append(ref);
}

bool render_primitive_list::holds_reference(const void *refptr) const noexcept
{
	for (const reference *ref = m_reflist.first(); ref; ref = ref->next())
		if (ref->m_refptr == refptr)
			return true;
	return false;
}

void render_primitive_list::release_all() noexcept
{
	m_primitive_allocator.reclaim_all(m_primlist);
	m_reference_allocator.reclaim_all(m_reflist);
}
