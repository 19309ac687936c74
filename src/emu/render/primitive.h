// What a render target hands the host each frame: lines and quads in
// target pixels, with their colour, blending and texture, in one list per
// frame that the host draws under the list's lock.
#ifndef KIRO_EMU_RENDER_PRIMITIVE_H
#define KIRO_EMU_RENDER_PRIMITIVE_H

#include "emu/machine/schedule.h" // simple_list, fixed_allocator
#include "util/picture/rgb.h"

#include <cstdint>
#include <mutex>

// Holds the data passed from renderer to host: the packed flag word, orientation arithmetic,
// bounds and colours, and the list that carries finished primitives. A primitive is taken from the
// list's allocator, filled in, and linked by append, insert_after or append_or_return. The list
// also records the addresses of bitmaps in use, so a holder can ask whether one is still
// referenced. Nothing in the list takes the lock by itself, so filling, drawing and releasing must
// be bracketed by the caller.
class render_container;

// orientation bits of screens, containers and system records
constexpr int ORIENTATION_FLIP_X = 0x0001;
constexpr int ORIENTATION_FLIP_Y = 0x0002;
constexpr int ORIENTATION_SWAP_XY = 0x0004;
constexpr int ORIENTATION_MASK = 0x0007;

constexpr int ROT0 = 0;
// The swap acts first and the flip follows in target axes. The value is 5, which sends texture
// point (u, v) to (1 - v, u), so the texture's bottom left lands at the top left.
constexpr int ROT90 = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X;
constexpr int ROT180 = ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y;
constexpr int ROT270 = ORIENTATION_SWAP_XY | ORIENTATION_FLIP_Y;

enum texture_format
{
	TEXFORMAT_UNDEFINED = 0,
	TEXFORMAT_PALETTE16,
	TEXFORMAT_RGB32,
	TEXFORMAT_ARGB32,
	TEXFORMAT_YUY16
};

enum
{
	BLENDMODE_NONE = 0,
	BLENDMODE_ALPHA,
	BLENDMODE_RGB_MULTIPLY,
	BLENDMODE_ADD
};

// the primitive flag word
constexpr std::uint32_t PRIMFLAG_TEXORIENT_SHIFT = 0;
// The field is four bits wide, though an orientation uses three.
constexpr std::uint32_t PRIMFLAG_TEXORIENT_MASK = 0xf;
constexpr std::uint32_t PRIMFLAG_TEXFORMAT_SHIFT = 4;
constexpr std::uint32_t PRIMFLAG_TEXFORMAT_MASK = 0xf0;
constexpr std::uint32_t PRIMFLAG_BLENDMODE_SHIFT = 8;
constexpr std::uint32_t PRIMFLAG_BLENDMODE_MASK = 0xf00;
constexpr std::uint32_t PRIMFLAG_ANTIALIAS_MASK = 0x1000;
// a screen's own picture, drawn as it is
constexpr std::uint32_t PRIMFLAG_SCREENTEX_MASK = 0x2000;
constexpr std::uint32_t PRIMFLAG_TEXWRAP_MASK = 0x4000;
constexpr std::uint32_t PRIMFLAG_VECTORBUF_MASK = 0x8000;
constexpr std::uint32_t PRIMFLAG_TYPE_QUAD = 0x80000;
constexpr std::uint32_t PRIMFLAG_PACKABLE = 0x200000;

// The three packers shift without masking, so the value must be below 16. A format of 3 gives
// 0x30, while 16 would give 0x100 and land in the blend mode field.
constexpr std::uint32_t PRIMFLAG_TEXORIENT(std::uint32_t orient) noexcept { return orient << PRIMFLAG_TEXORIENT_SHIFT; }
constexpr std::uint32_t PRIMFLAG_TEXFORMAT(std::uint32_t format) noexcept { return format << PRIMFLAG_TEXFORMAT_SHIFT; }
constexpr std::uint32_t PRIMFLAG_BLENDMODE(std::uint32_t mode) noexcept { return mode << PRIMFLAG_BLENDMODE_SHIFT; }
constexpr std::uint32_t PRIMFLAG_ANTIALIAS(bool on) noexcept { return on ? PRIMFLAG_ANTIALIAS_MASK : 0; }
constexpr std::uint32_t PRIMFLAG_TEXWRAP(bool on) noexcept { return on ? PRIMFLAG_TEXWRAP_MASK : 0; }

// The getters mask before they shift, so neighbouring fields drop out. Flags of 0x2135 read as
// orientation 5, format 3 (ARGB32), blend mode 1 (alpha) and the screen bit set.
constexpr int PRIMFLAG_GET_TEXORIENT(std::uint32_t flags) noexcept { return int((flags & PRIMFLAG_TEXORIENT_MASK) >> PRIMFLAG_TEXORIENT_SHIFT); }
constexpr int PRIMFLAG_GET_TEXFORMAT(std::uint32_t flags) noexcept { return int((flags & PRIMFLAG_TEXFORMAT_MASK) >> PRIMFLAG_TEXFORMAT_SHIFT); }
constexpr int PRIMFLAG_GET_BLENDMODE(std::uint32_t flags) noexcept { return int((flags & PRIMFLAG_BLENDMODE_MASK) >> PRIMFLAG_BLENDMODE_SHIFT); }
constexpr bool PRIMFLAG_GET_ANTIALIAS(std::uint32_t flags) noexcept { return (flags & PRIMFLAG_ANTIALIAS_MASK) != 0; }
constexpr bool PRIMFLAG_GET_SCREENTEX(std::uint32_t flags) noexcept { return (flags & PRIMFLAG_SCREENTEX_MASK) != 0; }
constexpr bool PRIMFLAG_GET_TEXWRAP(std::uint32_t flags) noexcept { return (flags & PRIMFLAG_TEXWRAP_MASK) != 0; }

// Orientations compose inner-then-outer; the outer swap exchanges the
// inner flips first.
constexpr int orientation_swap_flips(int orientation) noexcept
{
	// Flip X is bit 0 and flip Y bit 1, so a shift by one puts each in the other's place: 5 (swap,
	// flip X) becomes 6 (swap, flip Y).
	return (orientation & ORIENTATION_SWAP_XY) | ((orientation & ORIENTATION_FLIP_X) << 1) | ((orientation & ORIENTATION_FLIP_Y) >> 1);
}

constexpr int combine_orientation(int inner, int outer) noexcept
{
	// The order of arguments matters once a swap is involved. ROT90 on ROT90 turns the inner 5
	// into 6, and 6 ^ 5 is 3, which is ROT180.
	if (outer & ORIENTATION_SWAP_XY)
		inner = orientation_swap_flips(inner);
	return inner ^ outer;
}

constexpr int reverse_orientation(int orientation) noexcept
{
	// Flips undo themselves, but with a swap they must change axis to undo it. ROT90 (5) reverses
	// to ROT270 (6), and combining 5 with an outer 6 gives 0.
	return (orientation & ORIENTATION_SWAP_XY) ? orientation_swap_flips(orientation) : orientation;
}

struct render_bounds
{
	float x0, y0, x1, y1;

	constexpr float width() const noexcept { return x1 - x0; }
	constexpr float height() const noexcept { return y1 - y0; }
	constexpr render_bounds &operator&=(const render_bounds &that) noexcept
	{
		// Takes the larger near edge and the smaller far edge, with no clamping. Disjoint spans 0
		// to 10 and 20 to 30 give 20 to 10, a width of -10, so a caller must test for a negative
		// or zero size.
		x0 = x0 > that.x0 ? x0 : that.x0;
		y0 = y0 > that.y0 ? y0 : that.y0;
		x1 = x1 < that.x1 ? x1 : that.x1;
		y1 = y1 < that.y1 ? y1 : that.y1;
		return *this;
	}
	constexpr render_bounds operator&(const render_bounds &that) const noexcept { render_bounds r = *this; r &= that; return r; }
};

struct render_color
{
	float a, r, g, b;

	static constexpr render_color from_rgb(rgb_t c) noexcept
	{
		// Alpha comes first to match the member order of this aggregate. A channel of 51 becomes
		// 0.2 and 255 becomes exactly 1.
		return render_color{ float(c.a()) / 255.0f, float(c.r()) / 255.0f, float(c.g()) / 255.0f, float(c.b()) / 255.0f };
	}
};

struct render_texuv
{
	float u, v;
};

struct render_quad_texuv
{
	// Corners go row by row, not around the outline; the entries of oriented_texcoords depend on
	// this order.
	render_texuv tl, tr, bl, br;
};

// The corner coordinates of each texture orientation.
extern const render_quad_texuv oriented_texcoords[8];

// Copying this copies addresses, not pixels or palette entries, and nothing here frees them.
// Whoever supplies base and palette must keep them alive while the primitive can still be drawn.
struct render_texinfo
{
	void *base;
	std::uint32_t rowpixels;
	std::uint32_t width;
	std::uint32_t height;
	std::uint32_t seqid;
	std::uint64_t unique_id;
	std::uint64_t old_id;
	const rgb_t *palette;
	std::uint32_t palette_length;
};

// The link lives inside the primitive, so one can be on a single list at a time, be it the drawing
// list or the allocator's free list.
class render_primitive
{
	friend class simple_list<render_primitive>;

public:
	enum primitive_type : std::uint32_t
	{
		INVALID = 0,
		LINE,
		QUAD
	};

	// clears everything drawn; the container and the link stay
	void reset() noexcept
	{
		type = INVALID;
		bounds = render_bounds{ 0, 0, 0, 0 };
		full_bounds = render_bounds{ 0, 0, 0, 0 };
		color = render_color{ 0, 0, 0, 0 };
		flags = 0;
		width = 0.0f;
		texture = render_texinfo{};
		texcoords = render_quad_texuv{};
	}

	render_primitive *next() const noexcept { return m_next; }

	std::uint32_t type = INVALID;
	render_bounds bounds{ 0, 0, 0, 0 };
	render_bounds full_bounds{ 0, 0, 0, 0 };
	render_color color{ 0, 0, 0, 0 };
	std::uint32_t flags = 0;
	float width = 0.0f;
	render_texinfo texture{};
	render_quad_texuv texcoords{};
	// Since reset leaves this alone, a recycled primitive keeps its former container until a new
	// one is assigned.
	render_container *container = nullptr;

private:
	render_primitive *m_next = nullptr;
};

class render_primitive_list
{
public:
	// the address of a bitmap that some primitive of the list reads
	class reference
	{
		friend class simple_list<reference>;

	public:
		reference *next() const noexcept { return m_next; }
		const void *m_refptr = nullptr;

	private:
		reference *m_next = nullptr;
	};

	render_primitive_list() = default;
	// Nodes carry their own links, so a copied list would share them with the first; the mutex
	// cannot be copied either.
	render_primitive_list(const render_primitive_list &) = delete;
	render_primitive_list &operator=(const render_primitive_list &) = delete;
	~render_primitive_list();

	render_primitive *first() const noexcept { return m_primlist.first(); }
	int count() const noexcept { return m_primlist.count(); }
	const simple_list<render_primitive> &free_primitives() const noexcept { return m_primitive_allocator.freelist(); }
	const simple_list<reference> &references() const noexcept { return m_reflist; }

	// The mutex is recursive, so a thread that holds it may lock again, with one unlock per lock.
	// The pair of names also lets std::lock_guard work on the list directly.
	void lock() { m_lock.lock(); }
	void unlock() { m_lock.unlock(); }

	render_primitive *alloc_primitive(std::uint32_t type);
	void append(render_primitive &prim) noexcept { m_primlist.append(prim); }
	// after the given primitive, or at the front when it is null
	void insert_after(render_primitive &prim, render_primitive *after) noexcept { m_primlist.insert_after(prim, after); }
	// a primitive clipped away entirely goes back to the free list
	void append_or_return(render_primitive &prim, bool clipped) noexcept;
	void hold_reference(const void *refptr);
	bool holds_reference(const void *refptr) const noexcept;
	void release_all() noexcept;

private:
	// Members are destroyed in reverse order, so the allocators go before these lists. The
	// destructor calls release_all first to leave both lists empty by then.
	simple_list<render_primitive> m_primlist;
	simple_list<reference> m_reflist;
	fixed_allocator<render_primitive> m_primitive_allocator;
	fixed_allocator<reference> m_reference_allocator;
	std::recursive_mutex m_lock;
};

#endif // KIRO_EMU_RENDER_PRIMITIVE_H
