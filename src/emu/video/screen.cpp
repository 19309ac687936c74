// Emulated screens: raster timing and beam positions, partial updates into
// two alternating bitmaps, the hand-over to the renderer and vertical blank.
#include "emu/video/screen.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/machine/system_list.h"
#include "emu/render.h"
#include "emu/state/save.h"
#include "emu/video/palette_interface.h"
#include "emu/video/video.h"
#include "host/services/osdcore.h"
#include "util/picture/palette.h"

#include <cstring>
#include <numeric>

const emu::detail::device_type_impl<screen_device> SCREEN(
		&emu::detail::create_device<screen_device>, typeid(screen_device), "screen", "Video Screen", "src/emu/screen",
		screen_device::unemulated_features(), screen_device::imperfect_features());

const attotime screen_device::DEFAULT_FRAME_PERIOD(attotime(0, 16'666'666'666'666'666));

std::atomic<int> screen_device::m_id_counter{ 0 };

namespace {

// A span of attoseconds as a time value; spans of a second or more occur
// when a frame period of a whole second has a frame added.
attotime span(attoseconds_t attos) noexcept
{
	if (attos >= 0 && attos < ATTOSECONDS_PER_SECOND)
		return attotime(0, attos);
	attoseconds_t secs = attos / ATTOSECONDS_PER_SECOND;
	attoseconds_t rest = attos % ATTOSECONDS_PER_SECOND;
	if (rest < 0)
	{
		rest += ATTOSECONDS_PER_SECOND;
		secs--;
	}
	if (secs >= ATTOTIME_MAX_SECONDS)
		return attotime::never;
	return attotime(std::int32_t(secs), rest);
}

} // anonymous namespace


screen_device::screen_device(const machine_config &mconfig, const char *tag, device_t *owner, std::uint32_t clock) :
	device_t(mconfig, SCREEN, tag, owner, clock),
	m_screen_update_ind16(*this),
	m_screen_update_rgb32(*this),
	m_screen_vblank(*this),
	m_scanline_cb(*this),
	m_palette(*this, finder_base::DUMMY_TAG),
	m_svg_region(*this, finder_base::DUMMY_TAG),
	m_unique_id(m_id_counter.fetch_add(1, std::memory_order_relaxed)),
	m_frame_period(DEFAULT_FRAME_PERIOD.as_attoseconds())
{
}

screen_device::~screen_device()
{
	destroy_scan_bitmaps();
}


//**************************************************************************
//  configuration
//**************************************************************************

screen_device &screen_device::set_raw_timing(std::uint32_t pixclock, std::uint16_t htotal, std::uint16_t hbend, std::uint16_t hbstart,
		std::uint16_t vtotal, std::uint16_t vbend, std::uint16_t vbstart)
{
	set_clock(pixclock);
	m_refresh = HZ_TO_ATTOSECONDS(pixclock) * htotal * vtotal;
	// the blank lines' time; it counts only once set_vblank_time has been given
	m_vblank = vtotal ? m_refresh / vtotal * (vtotal - (vbstart - vbend)) : 0;
	m_width = htotal;
	m_height = vtotal;
	m_visarea.set(hbend, hbstart - 1, vbend, vbstart - 1);
	return *this;
}

screen_device &screen_device::set_palette(device_palette_interface &palette)
{
	m_palette.set_tag(palette.device(), DEVICE_SELF);
	return *this;
}

void screen_device::device_config_complete()
{
	// an SVG screen's artwork is its own region unless another is named;
	// other screens look for none
	if (m_type == SCREEN_TYPE_SVG && m_svg_region.finder_tag() == finder_base::DUMMY_TAG)
		m_svg_region.set_tag(*this, DEVICE_SELF);

	// the system's orientation applies on top of the screen's own
	const int system_orientation = int(mconfig().gamedrv().flags & ORIENTATION_MASK);
	if (system_orientation & ORIENTATION_SWAP_XY)
		m_orientation = (m_orientation & ~(ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y)) |
				((m_orientation & ORIENTATION_FLIP_X) ? ORIENTATION_FLIP_Y : 0) |
				((m_orientation & ORIENTATION_FLIP_Y) ? ORIENTATION_FLIP_X : 0);
	m_orientation ^= system_orientation;
}

void screen_device::device_validity_check(validity_checker &) const
{
	if (m_width < 1 || m_height < 1)
		osd_printf_error("Invalid display dimensions\n");

	if (m_type == SCREEN_TYPE_VECTOR || m_type == SCREEN_TYPE_SVG)
	{
		if (m_video_attributes & video_attr_variable_width)
			osd_printf_error("Non-raster display cannot have a variable width\n");
	}
	else
	{
		if (m_visarea.left() > m_visarea.right() || m_visarea.top() > m_visarea.bottom() ||
				m_visarea.right() >= m_width || m_visarea.bottom() >= m_height)
			osd_printf_error("Invalid display area\n");
		if (m_screen_update_ind16.isnull() && m_screen_update_rgb32.isnull())
			osd_printf_error("Missing SCREEN_UPDATE function\n");
	}

	if (m_refresh == 0 || m_refresh > ATTOSECONDS_PER_SECOND)
		osd_printf_error("Invalid (under 1Hz) refresh rate\n");

	const bool dummy_tag = m_palette.finder_tag() == finder_base::DUMMY_TAG;
	if (!m_screen_update_ind16.isnull())
	{
		if (dummy_tag)
			osd_printf_error("Screen does not have palette defined\n");
		else if (!m_palette.found())
			osd_printf_error("Screen references non-existent palette tag %s\n", m_palette.finder_tag());
	}
	else if (!dummy_tag)
	{
		if (!m_palette.found())
			osd_printf_error("Screen references non-existent palette tag %s\n", m_palette.finder_tag());
		osd_printf_warning("Screen does not need palette defined\n");
	}
}

std::pair<unsigned, unsigned> screen_device::physical_aspect() const
{
	std::pair<unsigned, unsigned> phys = m_phys_aspect;
	if (phys.first == 0 || phys.second == 0)
	{
		switch (m_type)
		{
		case SCREEN_TYPE_RASTER:
		case SCREEN_TYPE_VECTOR:
			phys = { 4U, 3U };
			break;
		case SCREEN_TYPE_LCD:
		case SCREEN_TYPE_SVG:
			phys = { ~0U, ~0U };
			break;
		default:
			throw emu_fatalerror("%s: invalid screen type configured\n", tag());
		}
	}

	// square pixels: the visible area's own proportions
	if (phys.first == ~0U && phys.second == ~0U)
		phys = { unsigned(m_visarea.width()), unsigned(m_visarea.height()) };

	const unsigned divisor = std::gcd(phys.first, phys.second);
	if (divisor)
		phys = { phys.first / divisor, phys.second / divisor };
	return phys;
}


//**************************************************************************
//  lifecycle
//**************************************************************************

void screen_device::device_resolve_objects()
{
	m_screen_update_ind16.resolve();
	m_screen_update_rgb32.resolve();
	m_screen_vblank.resolve_safe();
	m_scanline_cb.resolve();

	// the palette's pens follow the bitmap this screen draws
	if (m_palette.found())
		m_palette->set_palette_format(m_screen_update_ind16.isnull() ? BITMAP_FORMAT_RGB32 : BITMAP_FORMAT_IND16);
}

void screen_device::device_start()
{
	if (m_palette.found() && !m_palette->device().started())
		throw device_missing_dependencies();

	if (m_type == SCREEN_TYPE_SVG && !m_svg_region.found())
		throw emu_fatalerror("%s: SVG region \"%s\" does not exist\n", tag(), m_svg_region.finder_tag());

	// both bitmaps in the format the update callback draws
	const bool indexed = !m_screen_update_ind16.isnull();
	for (screen_bitmap_slot &slot : m_bitmap)
	{
		if (indexed)
			slot.set_format(BITMAP_FORMAT_IND16, TEXFORMAT_PALETTE16);
		else
			slot.set_format(BITMAP_FORMAT_RGB32, TEXFORMAT_RGB32);
		register_screen_bitmap(slot.live());
	}
	register_screen_bitmap(m_priority);

	if (machine().has_render())
	{
		for (int i = 0; i < 2; i++)
		{
			m_texture[i] = machine().render().texture_alloc();
			m_texture[i]->set_id((std::uint64_t(m_unique_id) << 57) | std::uint64_t(i));
		}
	}

	render_container::user_settings settings = container().get_user_settings();
	settings.m_xscale = m_xscale;
	settings.m_yscale = m_yscale;
	settings.m_xoffset = m_xoffset;
	settings.m_yoffset = m_yoffset;
	container().set_user_settings(settings);

	m_vblank_begin_timer = timer_alloc(TID_VBLANK_START);
	m_vblank_end_timer = timer_alloc(TID_VBLANK_END);
	m_scanline0_timer = timer_alloc(TID_SCANLINE0);
	if ((m_video_attributes & video_attr_update_scanline) || bool(m_scanline_cb))
		m_scanline_timer = timer_alloc(TID_SCANLINE);

	configure(m_width, m_height, m_visarea, m_refresh);

	m_vblank_start_time = attotime::zero;
	m_vblank_end_time = span(m_vblank_period);

	if (m_scanline_timer)
		m_scanline_timer->adjust(time_until_pos(0, 0), 0);

	save_item(NAME(m_width));
	save_item(NAME(m_height));
	save_item(NAME(m_visarea.min_x));
	save_item(NAME(m_visarea.min_y));
	save_item(NAME(m_visarea.max_x));
	save_item(NAME(m_visarea.max_y));
	save_item(NAME(m_last_partial_scan));
	save_item(NAME(m_frame_period));
	save_item(NAME(m_brightness));
	save_item(NAME(m_scantime));
	save_item(NAME(m_pixeltime));
	save_item(NAME(m_vblank_period));
	save_item(NAME(m_vblank_start_time));
	save_item(NAME(m_vblank_end_time));
	save_item(NAME(m_frame_number));
	// a state whose geometry or timing could not have been configured is
	// refused before anything changes, so what loads needs no repair
	machine().save().register_load_check(save_manager::load_check_delegate(&screen_device::check_load,
			"screen_device::check_load", this));

	m_is_primary_screen = screen_device_enumerator(machine().root_device()).first() == this;

	start_picture_features();
}

void screen_device::device_stop()
{
	if (m_burnin.valid())
		finalize_burnin();
	if (machine().has_render())
	{
		machine().render().texture_free(m_texture[0]);
		machine().render().texture_free(m_texture[1]);
	}
	m_texture[0] = m_texture[1] = nullptr;
}

void screen_device::device_reset()
{
	m_brightness = 255;
}

const char *screen_device::unusable_item(const geometry &g) noexcept
{
	// these size the bitmaps and divide the beam arithmetic
	constexpr int MAX_SIZE = 4096;
	if (g.width < 1 || g.width > MAX_SIZE)
		return "m_width";
	if (g.height < 1 || g.height > MAX_SIZE)
		return "m_height";
	if (g.visarea.min_x < 0 || g.visarea.min_y < 0 || g.visarea.min_x > g.visarea.max_x || g.visarea.min_y > g.visarea.max_y
			|| g.visarea.max_x >= g.width || g.visarea.max_y >= g.height)
		return "m_visarea";
	if (g.frame_period <= 0)
		return "m_frame_period";
	if (g.scantime <= 0)
		return "m_scantime";
	if (g.pixeltime <= 0)
		return "m_pixeltime";
	if (g.vblank_period < 0)
		return "m_vblank_period";
	if (g.last_partial_scan < 0 || g.last_partial_scan > g.height)
		return "m_last_partial_scan";
	return nullptr;
}

namespace {

// a blank never starts or ends at never
bool not_a_time(const attotime &t) noexcept
{
	return t.is_never() || malformed_time(t);
}

} // anonymous namespace

std::string screen_device::state_item_name(const char *name) const
{
	const save_manager &save = machine().save();
	if (const save_manager::state_entry *const entry = save.find_entry(this, name))
		return entry->fullname;
	// an attotime is saved as two halves, a visible area as four sides
	for (const char *half : { ".seconds", ".min_x" })
		if (const save_manager::state_entry *const entry = save.find_entry(this, std::string(name) + half))
			return entry->fullname.substr(0, entry->fullname.size() - std::strlen(half));
	return name;
}

save_error screen_device::check_load(const save_manager::incoming_state &state) const
{
	// the incoming geometry and timing; what the state does not hold stays
	geometry in{ m_width, m_height, m_visarea, m_last_partial_scan, m_frame_period, m_scantime, m_pixeltime, m_vblank_period };
	state.value(m_width, in.width);
	state.value(m_height, in.height);
	state.value(m_visarea.min_x, in.visarea.min_x);
	state.value(m_visarea.max_x, in.visarea.max_x);
	state.value(m_visarea.min_y, in.visarea.min_y);
	state.value(m_visarea.max_y, in.visarea.max_y);
	state.value(m_last_partial_scan, in.last_partial_scan);
	state.value(m_frame_period, in.frame_period);
	state.value(m_scantime, in.scantime);
	state.value(m_pixeltime, in.pixeltime);
	state.value(m_vblank_period, in.vblank_period);

	// A screen is configured to frames of more than 0 and at most a second
	// (the validity check's range): a longer one would overflow the beam's
	// arithmetic, which adds a frame to a span within one.
	if (in.frame_period <= 0 || in.frame_period > ATTOSECONDS_PER_SECOND)
		return state.refuse(STATERR_READ_ERROR, "its frame period %s is %d attoseconds, which no screen can be configured to (more than 0, at most one second)",
				state_item_name("m_frame_period"), in.frame_period);

	// Nor to a rate the refresh slider cannot set: a frame of a thousandth
	// of a second or less passed the bound above and made the machine
	// crawl, and handed the host a rate it paces its sound and pictures by.
	const attoseconds_t shortest = moved_refresh_period(REFRESH_REACH_HZ * 1000);
	attoseconds_t longest = moved_refresh_period(-REFRESH_REACH_HZ * 1000);
	if (longest <= 0 || longest > ATTOSECONDS_PER_SECOND)
		longest = ATTOSECONDS_PER_SECOND;
	if (shortest > 0 && (in.frame_period < shortest || in.frame_period > longest))
		return state.refuse(STATERR_READ_ERROR, "its frame period %s is %d attoseconds (%.3f Hz), outside the %.3f to %.3f Hz "
				"its screen's refresh rate can be set to",
				state_item_name("m_frame_period"), in.frame_period, 1e18 / double(in.frame_period),
				1e18 / double(longest), 1e18 / double(shortest));

	// the geometry the bitmaps or the beam arithmetic cannot use
	if (const char *const item = unusable_item(in))
	{
		if (!std::strcmp(item, "m_width") || !std::strcmp(item, "m_height"))
			return state.refuse(STATERR_READ_ERROR, "its screen size %s by %s is %dx%d, outside the 1x1 to 4096x4096 a screen can have",
					state_item_name("m_width"), state_item_name("m_height"), in.width, in.height);
		if (!std::strcmp(item, "m_visarea"))
			return state.refuse(STATERR_READ_ERROR, "its visible area %s of columns %d to %d and lines %d to %d does not lie inside its %dx%d screen",
					state_item_name("m_visarea"), in.visarea.min_x, in.visarea.max_x, in.visarea.min_y, in.visarea.max_y, in.width, in.height);
		if (!std::strcmp(item, "m_last_partial_scan"))
			return state.refuse(STATERR_READ_ERROR, "its last drawn line %s is %d, outside its %d lines",
					state_item_name("m_last_partial_scan"), in.last_partial_scan, in.height);
		// times below 1 attosecond: not what configure derives either, below
	}

	// what configure derives from the frame period and the size
	const attoseconds_t scantime = std::max<attoseconds_t>(in.frame_period / in.height, 1);
	if (in.scantime != scantime)
		return state.refuse(STATERR_READ_ERROR, "its scan time %s is %d attoseconds, not the %d its frame period of %d attoseconds makes over %d lines",
				state_item_name("m_scantime"), in.scantime, scantime, in.frame_period, in.height);
	const attoseconds_t pixeltime = std::max<attoseconds_t>(in.frame_period / (attoseconds_t(in.height) * in.width), 1);
	if (in.pixeltime != pixeltime)
		return state.refuse(STATERR_READ_ERROR, "its pixel time %s is %d attoseconds, not the %d its frame period of %d attoseconds makes over %dx%d pixels",
				state_item_name("m_pixeltime"), in.pixeltime, pixeltime, in.frame_period, in.width, in.height);
	// the configured blank, or the lines below the visible area: within a frame
	if (in.vblank_period < 0 || in.vblank_period >= in.frame_period)
		return state.refuse(STATERR_READ_ERROR, "its vertical blank period %s is %d attoseconds, not within its frame period of %d attoseconds",
				state_item_name("m_vblank_period"), in.vblank_period, in.frame_period);

	// The blank started at most a frame ago (a state is taken between time
	// slices, when now is the base time), its end lies within the frame.
	attotime start = m_vblank_start_time, end = m_vblank_end_time;
	state.value(m_vblank_start_time, start);
	state.value(m_vblank_end_time, end);
	if (not_a_time(start))
		return state.refuse(STATERR_READ_ERROR, "its vertical blank start %s holds %s, which is not a time",
				state_item_name("m_vblank_start_time"), stored_time(start));
	if (not_a_time(end))
		return state.refuse(STATERR_READ_ERROR, "its vertical blank end %s holds %s, which is not a time",
				state_item_name("m_vblank_end_time"), stored_time(end));
	const attotime frame = span(in.frame_period);
	const device_scheduler &scheduler = machine().scheduler();
	attotime base = scheduler.m_basetime;
	state.value(scheduler.m_basetime, base);
	// a base time that is not one is the scheduler's to refuse
	if (!not_a_time(base))
	{
		if (start > base + frame)
			return state.refuse(STATERR_READ_ERROR, "its vertical blank start %s at %s s lies more than a frame after its base time of %s s",
					state_item_name("m_vblank_start_time"), start.as_string(6), base.as_string(6));
		if (start + frame + attotime::from_seconds(device_scheduler::LOADED_TIME_SLACK_SECONDS) < base)
			return state.refuse(STATERR_READ_ERROR, "its vertical blank start %s at %s s lies far behind its base time of %s s",
					state_item_name("m_vblank_start_time"), start.as_string(6), base.as_string(6));
	}
	if (end < start || start + frame < end)
		return state.refuse(STATERR_READ_ERROR, "its vertical blank end %s at %s s does not lie within a frame after its start at %s s",
				state_item_name("m_vblank_end_time"), end.as_string(18), start.as_string(18));

	// every frame ends at the vertical blank's start, which its timer brings
	if (m_vblank_begin_timer)
	{
		const emu_timer::arming timer = m_vblank_begin_timer->incoming(state);
		if (!timer.enabled || timer.expire.is_never())
			return state.refuse(STATERR_READ_ERROR, "its vertical blank timer %s is not armed, so its frames would never end",
					m_vblank_begin_timer->state_name());
		// it is armed for the next blank, at most a frame on
		if (!not_a_time(base) && !not_a_time(timer.expire) && base + frame < timer.expire)
			return state.refuse(STATERR_READ_ERROR, "its vertical blank timer %s is due at %s s, more than a frame after its base time of %s s, "
					"so no frame would end until then", m_vblank_begin_timer->state_name(), timer.expire.as_string(6), base.as_string(6));
	}
	return STATERR_NONE;
}

void screen_device::device_post_load()
{
	// what loads has passed the load check: the bitmaps need only follow it
	realloc_screen_bitmaps();
}

void screen_device::device_timer(emu_timer &, std::uint32_t id, int param, void *)
{
	switch (id)
	{
	case TID_VBLANK_START:
		vblank_begin();
		break;

	case TID_VBLANK_END:
		vblank_end();
		break;

	case TID_SCANLINE0:
		// Where the blank starts at line 0 both timers fall due together, in
		// the order they were armed; a configure inside the frame update
		// arms this one first. The frame ending here is finished before the
		// next one starts, or its end would draw the whole frame at the
		// blank and leave the next frame's lines drawn already.
		if (m_vblank_begin_timer->enabled() && m_vblank_begin_timer->expire() <= now())
			vblank_begin();
		reset_partial_updates();
		if (m_video_attributes & video_attr_variable_width)
			pre_update_scanline(0);
		break;

	case TID_SCANLINE:
	{
		visit_line(param);
		// the first frame visits the blank lines above the visible area too
		const int next = (param < m_visarea.bottom()) ? param + 1 : m_visarea.top();
		m_scanline_timer->adjust(time_until_pos(next, 0), next);
		break;
	}

	default:
		break;
	}
}


//**************************************************************************
//  geometry and timing
//**************************************************************************

void screen_device::configure(int width, int height, const rectangle &visarea, attoseconds_t frame_period)
{
	// every beam computation divides by these
	if (width < 1 || height < 1)
	{
		logerror("configure: ignoring a %dx%d screen size\n", width, height);
		return;
	}
	if (frame_period <= 0)
		frame_period = m_frame_period;

	// where the per-line timer stands, by the timing in force until now
	line_wait wait = line_timer_wait();

	m_max_width = std::max(m_max_width, width);
	m_width = width;
	m_height = height;
	m_visarea = visarea;

	realloc_screen_bitmaps();

	m_frame_period = frame_period;
	m_scantime = std::max<attoseconds_t>(frame_period / height, 1);
	m_pixeltime = std::max<attoseconds_t>(frame_period / (attoseconds_t(height) * width), 1);

	if (m_oldstyle_vblank_supplied)
		m_vblank_period = m_vblank;
	else
		m_vblank_period = m_scantime * (height - (visarea.bottom() - visarea.top() + 1));

	// The beam is where the new timing puts it: the lines it has passed
	// that had no call yet get theirs now, and a shorter frame may have
	// passed already.
	const bool frame_over = since_vblank_start() >= m_frame_period;
	if (wait.armed && !wait.next_frame)
		wait = visit_passed_lines(wait, frame_over);
	if (frame_over)
	{
		vblank_begin();
		wait.next_frame = false;
	}
	else
		m_vblank_begin_timer->adjust(time_until_pos(m_visarea.bottom() + 1, 0));

	if (vpos() == 0)
		reset_partial_updates();
	else
		m_scanline0_timer->adjust(time_until_pos(0, 0));

	// left at its old expiry the timer would reach its line early, or after
	// the beam had passed it, and miss the rest of the frame
	if (wait.armed)
		arm_line_timer(wait);

	if (machine().has_video())
		machine().video().update_refresh_speed();
}

void screen_device::visit_line(int line)
{
	if (m_video_attributes & video_attr_variable_width)
		pre_update_scanline(line);
	if (m_video_attributes & video_attr_update_scanline)
		update_partial(line);
	if (m_scanline_cb)
		m_scanline_cb(std::uint32_t(line));
}

screen_device::line_wait screen_device::line_timer_wait() const
{
	if (!m_scanline_timer || !m_scanline_timer->enabled())
		return line_wait{};
	// the frame in progress ends a frame period after its blank started
	const attoseconds_t due = (m_scanline_timer->expire() - m_vblank_start_time).as_attoseconds();
	return line_wait{ true, m_scanline_timer->param(), due >= m_frame_period };
}

screen_device::line_wait screen_device::visit_passed_lines(line_wait wait, bool frame_over)
{
	const int bottom = m_visarea.bottom();
	// a geometry without the awaited line: the next line the beam reaches
	if (wait.line < 0 || wait.line > bottom)
	{
		const int beam = vpos();
		if (frame_over || beam >= bottom)
			return line_wait{ true, m_visarea.top(), true };
		if (lines_from_blank(beam) < lines_from_blank(m_visarea.top()))
			return line_wait{ true, m_visarea.top(), false };
		return line_wait{ true, beam + 1, false };
	}

	const int last = frame_over ? bottom : vpos();
	if (lines_from_blank(wait.line) > lines_from_blank(last))
	{
		// not reached yet; a visible area that now starts earlier starts the visits there
		const int top = m_visarea.top();
		if (lines_from_blank(last) < lines_from_blank(top) && lines_from_blank(top) < lines_from_blank(wait.line))
			wait.line = top;
		return wait;
	}
	// the lines run in order from the blank to the bottom line
	int line = wait.line;
	for (;;)
	{
		visit_line(line);
		if (line >= last || line >= bottom)
			break;
		line++;
	}
	if (line >= bottom)
		return line_wait{ true, m_visarea.top(), true };
	return line_wait{ true, line + 1, false };
}

void screen_device::arm_line_timer(const line_wait &wait)
{
	attoseconds_t target = attoseconds_t(lines_from_blank(wait.line)) * m_scantime;
	if (wait.next_frame)
		target += m_frame_period;
	const attoseconds_t delay = target - since_vblank_start();
	m_scanline_timer->adjust(span(std::max<attoseconds_t>(delay, 0)), wait.line);
}

int screen_device::lines_from_blank(int line) const noexcept
{
	const int from = (line - (m_visarea.bottom() + 1)) % m_height;
	return (from < 0) ? from + m_height : from;
}

attoseconds_t screen_device::moved_refresh_period(std::int32_t millihertz) const noexcept
{
	if (m_refresh <= 0)
		return 0;
	const double rate = 1e18 / double(m_refresh) + double(millihertz) * 0.001;
	const double period = rate > 0.0 ? 1e18 / rate : 0.0;
	if (!(period >= 1.0 && period <= double(ATTOSECONDS_PER_SECOND)))
		return 0;
	return attoseconds_t(period);
}

void screen_device::set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
	configure(m_width, m_height, rectangle(min_x, max_x, min_y, max_y), m_frame_period);
}

void screen_device::reset_origin(int beamy, int beamx)
{
	m_vblank_end_time = now() - span(attoseconds_t(beamy) * m_scantime + attoseconds_t(beamx) * m_pixeltime);
	m_vblank_start_time = m_vblank_end_time - span(m_vblank_period);

	if (beamy == 0 && beamx == 0)
		reset_partial_updates();
	else
		m_scanline0_timer->adjust(time_until_pos(0, 0));

	if (beamx == 0 && beamy == (m_visarea.bottom() + 1) % m_height)
		vblank_begin();
	else
		m_vblank_begin_timer->adjust(time_until_pos(m_visarea.bottom() + 1, 0));
}

attotime screen_device::now() const
{
	return machine().scheduler().time();
}

attoseconds_t screen_device::since_vblank_start() const
{
	return (now() - m_vblank_start_time).as_attoseconds();
}

int screen_device::effective_width() const noexcept
{
	const int base = (m_video_attributes & video_attr_variable_width) ? m_max_width : m_width;
	return std::max(base, m_visarea.right() + 1);
}

int screen_device::effective_height() const noexcept
{
	return std::max(m_height, m_visarea.bottom() + 1);
}

int screen_device::vpos() const
{
	const attoseconds_t delta = since_vblank_start() + m_pixeltime / 2;
	// the vertical blank starts after the last visible line
	const int line = int((delta / m_scantime + m_visarea.bottom() + 1) % m_height);
	return (line < 0) ? line + m_height : line;
}

int screen_device::hpos() const
{
	const attoseconds_t delta = since_vblank_start() + m_pixeltime / 2;
	attoseconds_t within = delta % m_scantime;
	if (within < 0)
		within += m_scantime;
	return int(within / m_pixeltime);
}

bool screen_device::vblank() const
{
	return m_vblank_end_time > now();
}

attotime screen_device::time_until_pos(int vpos, int hpos) const
{
	attoseconds_t target = attoseconds_t(lines_from_blank(vpos)) * m_scantime + attoseconds_t(hpos) * m_pixeltime;

	const attoseconds_t current = since_vblank_start();
	if (target <= current + m_pixeltime / 2)
		target += m_frame_period;
	if (target <= current)
	{
		const attoseconds_t period = std::max<attoseconds_t>(m_frame_period, 1);
		target += ((current - target) / period + 1) * period;
	}
	return span(target - current);
}

attotime screen_device::time_until_vblank_end() const
{
	attotime target = m_vblank_end_time;
	const attotime current = now();
	if (current >= target)
		target += span(m_frame_period);
	return target - current;
}


//**************************************************************************
//  vertical blank
//**************************************************************************

void screen_device::register_vblank_callback(vblank_state_delegate vblank_callback)
{
	for (const std::unique_ptr<callback_item> &item : m_callback_list)
		if (item->m_callback == vblank_callback)
			return;
	m_callback_list.push_back(std::make_unique<callback_item>(std::move(vblank_callback)));
}

void screen_device::frame_update()
{
	if (machine().has_video())
		machine().video().frame_update(false);
}

void screen_device::vblank_begin()
{
	m_vblank_start_time = now();
	m_vblank_end_time = m_vblank_start_time + span(m_vblank_period);

	if (m_is_primary_screen && !(m_video_attributes & video_attr_update_after_vblank))
		frame_update();

	// by index: a callback may register another
	for (std::size_t i = 0; i < m_callback_list.size(); i++)
		m_callback_list[i]->m_callback(*this, true);
	m_screen_vblank(1);

	m_vblank_begin_timer->adjust(time_until_pos(m_visarea.bottom() + 1, 0));

	if (m_vblank_period != 0)
		m_vblank_end_timer->adjust(time_until_vblank_end());
	else
		vblank_end();
}

void screen_device::vblank_end()
{
	for (std::size_t i = 0; i < m_callback_list.size(); i++)
		m_callback_list[i]->m_callback(*this, false);
	m_screen_vblank(0);

	if (m_is_primary_screen && (m_video_attributes & video_attr_update_after_vblank))
		frame_update();

	m_frame_number++;
}


//**************************************************************************
//  partial updates
//**************************************************************************

void screen_device::reset_partial_updates()
{
	m_partial_scan_hpos = -1;
	m_partial_updates_this_frame = 0;
	m_last_partial_scan = 0;
	m_scanline0_timer->adjust(time_until_pos(0, 0));
}

bool screen_device::skipped_or_hidden() const
{
	if (m_video_attributes & video_attr_always_update)
		return false;
	if (machine().has_video() && machine().video().skip_this_frame())
		return true;
	if (machine().has_render() && !machine().render().is_live(*this))
		return true;
	return false;
}

// Draws one clip of the current frame; the callback's flags, bit 0 set
// when nothing changed.
std::uint32_t screen_device::draw(const rectangle &clip)
{
	screen_bitmap_slot &slot = m_bitmap[m_curbitmap];
	const bool indexed = slot.format == BITMAP_FORMAT_IND16;
	// an SVG screen draws itself and needs no callback
	if (m_type != SCREEN_TYPE_SVG && (indexed ? m_screen_update_ind16.isnull() : m_screen_update_rgb32.isnull()))
		return 1;

	std::uint32_t flags = 0;
	if (m_video_attributes & video_attr_variable_width)
	{
		for (int y = clip.top(); y <= clip.bottom(); y++)
		{
			pre_update_scanline(y);
			bitmap_t *const line = scan_bitmap(y);
			if (!line)
				continue;
			// a line's bitmap is one row high: the line is drawn as its row 0
			rectangle lineclip(clip.left(), clip.right(), 0, 0);
			lineclip &= line->cliprect();
			if (lineclip.empty())
				continue;
			if (indexed)
				flags |= m_screen_update_ind16(*this, static_cast<bitmap_ind16 &>(*line), lineclip);
			else
				flags |= m_screen_update_rgb32(*this, static_cast<bitmap_rgb32 &>(*line), lineclip);
			m_partial_updates_this_frame++;
		}
	}
	else if (m_type == SCREEN_TYPE_SVG)
	{
		// the whole bitmap is the SVG renderer's
		if (m_svg && !indexed)
			flags = std::uint32_t(m_svg->render(*this, slot.rgb32, clip));
		m_partial_updates_this_frame++;
	}
	else
	{
		if (indexed)
			flags = m_screen_update_ind16(*this, slot.ind16, clip);
		else
			flags = m_screen_update_rgb32(*this, slot.rgb32, clip);
		m_partial_updates_this_frame++;
	}

	if (!(flags & 1))
		m_changed = true;
	return flags;
}

bool screen_device::update_partial(int scanline)
{
	if (skipped_or_hidden())
		return false;
	if (scanline < m_last_partial_scan)
		return false;

	rectangle clip = m_visarea;
	clip.min_y = std::max(clip.min_y, m_last_partial_scan);
	clip.max_y = std::min(clip.max_y, scanline);
	if (clip.min_y > clip.max_y)
		return false;

	draw(clip);

	m_last_partial_scan = scanline + 1;
	m_partial_scan_hpos = -1;
	return true;
}

void screen_device::update_now()
{
	if (skipped_or_hidden())
		return;

	const int current_vpos = vpos();
	const int current_hpos = hpos();
	if (current_vpos < m_last_partial_scan)
		return;
	if (current_vpos == m_last_partial_scan && current_hpos == m_partial_scan_hpos)
		return;

	if (current_vpos > m_last_partial_scan)
	{
		// the rest of a line drawn in part
		if (m_partial_scan_hpos >= 0)
		{
			rectangle clip = m_visarea;
			clip.min_x = std::max(clip.min_x, m_partial_scan_hpos + 1);
			clip.min_y = std::max(clip.min_y, m_last_partial_scan);
			clip.max_y = std::min(clip.max_y, m_last_partial_scan);
			if (!clip.empty())
				draw(clip);
			m_last_partial_scan++;
			m_partial_scan_hpos = -1;
		}
		if (current_vpos > m_last_partial_scan)
			update_partial(current_vpos - 1);
	}

	// the current line up to the beam
	rectangle clip = m_visarea;
	clip.min_x = std::max(clip.min_x, m_partial_scan_hpos + 1);
	clip.max_x = std::min(clip.max_x, current_hpos);
	clip.min_y = std::max(clip.min_y, current_vpos);
	clip.max_y = std::min(clip.max_y, current_vpos);
	if (!clip.empty())
		draw(clip);

	m_last_partial_scan = current_vpos;
	m_partial_scan_hpos = current_hpos;
}


//**************************************************************************
//  bitmaps
//**************************************************************************

void screen_device::register_screen_bitmap(bitmap_t &bitmap)
{
	m_auto_bitmap_list.push_back(std::make_unique<auto_bitmap_item>(bitmap));
	bitmap.allocate(m_width, m_height);
	if (m_palette.found())
		bitmap.set_palette(m_palette->palette());
}

void screen_device::realloc_screen_bitmaps()
{
	if (m_type == SCREEN_TYPE_VECTOR)
		return;

	const int effwidth = effective_width();
	const int effheight = effective_height();
	for (const std::unique_ptr<auto_bitmap_item> &item : m_auto_bitmap_list)
		item->m_bitmap.resize(effwidth, effheight);

	if (m_palette.found())
		for (screen_bitmap_slot &slot : m_bitmap)
			slot.live().set_palette(m_palette->palette());

	for (int i = 0; i < 2; i++)
		if (m_texture[i])
			m_texture[i]->set_bitmap(m_bitmap[i].live(), m_visarea, m_bitmap[i].texformat);

	allocate_scan_bitmaps();
}

void screen_device::allocate_scan_bitmaps()
{
	if (!(m_video_attributes & video_attr_variable_width))
		return;

	const bool indexed = !m_screen_update_ind16.isnull();
	const int effwidth = effective_width();
	const std::size_t effheight = std::size_t(effective_height());
	while (m_scan_widths.size() < effheight)
	{
		for (auto &set : m_scan_bitmaps)
		{
			if (indexed)
				set.push_back(std::make_unique<bitmap_ind16>(effwidth, 1));
			else
				set.push_back(std::make_unique<bitmap_rgb32>(effwidth, 1));
		}
		m_scan_widths.push_back(effwidth);
	}
	while (m_scan_widths.size() > effheight)
	{
		for (auto &set : m_scan_bitmaps)
			set.pop_back();
		m_scan_widths.pop_back();
	}
}

void screen_device::destroy_scan_bitmaps()
{
	for (auto &set : m_scan_bitmaps)
		set.clear();
	m_scan_widths.clear();
}

void screen_device::pre_update_scanline(int y)
{
	update_scan_bitmap_size(y);
}

void screen_device::update_scan_bitmap_size(int y)
{
	if (y < 0 || std::size_t(y) >= m_scan_widths.size())
		return;
	const int effwidth = effective_width();
	if (m_scan_widths[y] == effwidth)
		return;
	m_scan_bitmaps[m_curbitmap][y]->resize(effwidth, 1);
	m_scan_widths[y] = effwidth;
}

void screen_device::create_composited_bitmap()
{
	// into the bitmap that is handed over next
	bitmap_t &dst = m_bitmap[m_curbitmap].live();
	if (!dst.valid())
		return;

	const int dstwidth = std::max(m_max_width, m_visarea.right() + 1);
	const int width = std::min(dstwidth, dst.width());
	const int lines = std::min<int>(dst.height(), int(m_scan_widths.size()));
	const bool indexed = m_bitmap[m_curbitmap].format == BITMAP_FORMAT_IND16;
	for (int y = 0; y < lines; y++)
	{
		bitmap_t &src = *m_scan_bitmaps[m_curbitmap][y];
		const std::int64_t srcwidth = std::min<std::int64_t>(m_scan_widths[y], src.width());
		if (srcwidth <= 0)
			continue;
		const std::int64_t step = (std::int64_t(m_scan_widths[y]) << 15) / dstwidth;
		for (int x = 0; x < width; x++)
		{
			const std::int64_t sx = std::min<std::int64_t>((std::int64_t(x) * step) >> 15, srcwidth - 1);
			if (indexed)
				static_cast<bitmap_ind16 &>(dst).pix(y, x) = static_cast<bitmap_ind16 &>(src).pix(0, int(sx));
			else
				static_cast<bitmap_rgb32 &>(dst).pix(y, x) = static_cast<bitmap_rgb32 &>(src).pix(0, int(sx));
		}
	}
}

bool screen_device::update_quads()
{
	if (m_texture[0] && machine().render().is_live(*this) && m_type != SCREEN_TYPE_VECTOR &&
			!(m_video_attributes & video_attr_self_render))
	{
		const bool skipping = machine().has_video() && machine().video().skip_this_frame();
		if (!skipping && m_changed)
		{
			if (m_video_attributes & video_attr_variable_width)
				create_composited_bitmap();
			screen_bitmap_slot &slot = m_bitmap[m_curbitmap];
			m_texture[m_curbitmap]->set_bitmap(slot.live(), m_visarea, slot.texformat);
			m_curtexture = m_curbitmap;
			m_curbitmap = 1 - m_curbitmap;
		}

		const int dim = 255 - m_brightness;
		const rgb_t color(m_color.a(),
				std::uint8_t(std::max(0, int(m_color.r()) - dim)),
				std::uint8_t(std::max(0, int(m_color.g()) - dim)),
				std::uint8_t(std::max(0, int(m_color.b()) - dim)));
		container().empty();
		container().add_quad(0.0f, 0.0f, 1.0f, 1.0f, color, m_texture[m_curtexture],
				PRIMFLAG_BLENDMODE(BLENDMODE_NONE) | PRIMFLAG_SCREENTEX_MASK);
	}

	const bool changed = m_changed;
	m_changed = false;
	return changed;
}


//**************************************************************************
//  readback
//**************************************************************************

std::uint32_t screen_device::pixel(int x, int y)
{
	screen_bitmap_slot &slot = m_bitmap[m_curbitmap];
	bitmap_t &bitmap = slot.live();
	if (!bitmap.valid() || x < 0 || y < 0 || x >= bitmap.width() || y >= bitmap.height())
		return 0;

	if (slot.format == BITMAP_FORMAT_RGB32)
	{
		if (m_video_attributes & video_attr_variable_width)
		{
			bitmap_t *const line = scan_bitmap(y);
			if (!line || x >= line->width())
				return 0;
			return static_cast<bitmap_rgb32 *>(line)->pix(0, x);
		}
		return slot.rgb32.pix(y, x);
	}

	if (slot.format == BITMAP_FORMAT_IND16)
	{
		// pens need the palette's colours
		if (!m_palette.found() || !m_palette->palette())
			return 0;
		const palette_t &palette = *m_palette->palette();
		std::uint32_t pen;
		if (m_video_attributes & video_attr_variable_width)
		{
			bitmap_t *const line = scan_bitmap(y);
			if (!line || x >= line->width())
				return 0;
			pen = static_cast<bitmap_ind16 *>(line)->pix(0, x);
		}
		else
		{
			pen = slot.ind16.pix(y, x);
		}
		return (pen < palette.max_index()) ? std::uint32_t(palette.entry_list_adjusted()[pen]) : 0;
	}
	return 0;
}

void screen_device::pixels(std::uint32_t *buffer)
{
	const screen_bitmap_slot &slot = m_bitmap[m_curbitmap];
	if (!slot.live().valid() || (slot.format != BITMAP_FORMAT_RGB32 && slot.format != BITMAP_FORMAT_IND16))
		return;
	for (int y = m_visarea.top(); y <= m_visarea.bottom(); y++)
		for (int x = m_visarea.left(); x <= m_visarea.right(); x++)
			*buffer++ = pixel(x, y);
}
