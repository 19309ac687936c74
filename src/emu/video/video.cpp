// The end of every emulated frame: screens finished, the user interface
// drawn, host time kept in step, the host layer updated, the next frame's
// skip decided and the speed measured.
#include "emu/video/video.h"

#include "emu/input/crsshair.h"

#include "emu/machine/emuopts.h"
#include "emu/state/save.h"
#include "emu/machine/schedule.h"
#include "emu/render.h"
#include "emu/render/software_renderer.h"
#include "emu/video/first_screen.h"
#include "emu/video/screen.h"
#include "host/services/osd_file.h"
#include "host/services/osdcore.h"
#include "host/services/osdepend.h"
#include "util/text/strformat.h"

#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

// while paused every frame is taken as 1/30 s
constexpr attoseconds_t PAUSED_REFRESH_ATTOSECONDS = ATTOSECONDS_PER_SECOND / 30;
// emulated steps and real-time lags beyond this resynchronise the throttle
constexpr attoseconds_t THROTTLE_BOUND = ATTOSECONDS_PER_SECOND / 10;
// Speed is measured over more than a quarter of an emulated second at a time.
constexpr attoseconds_t SPEED_WINDOW = ATTOSECONDS_PER_SECOND / 4;
constexpr int UNCHANGED_FRAME_ALLOWANCE = 3;

// the "speed" option in thousandths, rounded in single precision
std::uint32_t configured_speed(const emu_options &options)
{
	// A missing or empty option counts as full speed, 1000.
	const char *text = options.value("speed");
	const float speed = (text && *text) ? std::strtof(text, nullptr) : 1.0f;
	// Adding a half before truncation rounds to the nearest thousandth, so "0.9" gives 900.
	const float scaled = speed * 1000.0f + 0.5f;
	// Converting a negative float to unsigned is undefined, so such values become 0, which
	// update_throttle() treats as no scaling.
	return scaled > 0.0f ? std::uint32_t(scaled) : 0;
}

} // anonymous namespace

// The row is the frameskip level, the column the step in the cycle, and 1 means skip. Row n holds
// n ones spread over the cycle, and step 0 is drawn at each level.
const bool video_manager::s_skiptable[FRAMESKIP_LEVELS][FRAMESKIP_LEVELS] =
{
	{ 0,0,0,0,0,0,0,0,0,0,0,0 },
	{ 0,0,0,0,0,0,0,0,0,0,0,1 },
	{ 0,0,0,0,0,1,0,0,0,0,0,1 },
	{ 0,0,0,1,0,0,0,1,0,0,0,1 },
	{ 0,0,1,0,0,1,0,0,1,0,0,1 },
	{ 0,1,0,0,1,0,1,0,0,1,0,1 },
	{ 0,1,0,1,0,1,0,1,0,1,0,1 },
	{ 0,1,0,1,1,0,1,0,1,1,0,1 },
	{ 0,1,1,0,1,1,0,1,1,0,1,1 },
	{ 0,1,1,1,0,1,1,1,0,1,1,1 },
	{ 0,1,1,1,1,1,0,1,1,1,1,1 },
	{ 0,1,1,1,1,1,1,1,1,1,1,1 }
};

// The speed factor is read before update_refresh_speed() runs, because that function compares its
// target with the factor and may lower it.
video_manager::video_manager(running_machine &machine) :
	m_machine(machine),
	m_clock{
		[] { return std::uint64_t(osd_ticks()); },
		[] { return std::uint64_t(osd_ticks_per_second()); },
		[] (std::uint64_t duration) { osd_sleep(osd_ticks_t(duration)); } }
{
	const emu_options &options = machine.options();
	m_seconds_to_run = std::uint32_t(options.int_value("seconds_to_run"));
	m_auto_frameskip = options.bool_value("autoframeskip");
	m_speed_factor = configured_speed(options);
	m_low_latency = options.bool_value("lowlatency");
	// With automatic frameskip the option is the upper limit and the level starts at 0; otherwise
	// it is the fixed level. A limit of 0 is later taken as MAX_FRAMESKIP.
	if (m_auto_frameskip)
	{
		m_frameskip_limit = std::uint8_t(options.int_value("frameskip"));
		m_frameskip_level = 0;
	}
	else
	{
		m_frameskip_limit = 0;
		m_frameskip_level = std::uint8_t(options.int_value("frameskip"));
	}

	machine.add_notifier(MACHINE_NOTIFY_EXIT, machine_notify_delegate(&video_manager::exit, this));
	machine.save().register_postload(save_manager::save_prepost_delegate(&video_manager::postload, "video_manager::postload", this));

	update_refresh_speed();
	init_snapshot_target();
	set_full_frame_end(true);
}

void video_manager::set_full_frame_end(bool on)
{
	m_full_frame_end = on;
	// without a screen nothing else ends a frame
	if (on && !m_screenless_timer && !emu::first_screen(m_machine))
	{
		m_screenless_timer = m_machine.scheduler().timer_alloc(
				timer_expired_delegate(&video_manager::screenless_update_callback, "video_manager::screenless_update_callback", this));
		m_screenless_timer->adjust(screen_device::DEFAULT_FRAME_PERIOD, 0, screen_device::DEFAULT_FRAME_PERIOD);
	}
	else if (!on && m_screenless_timer)
	{
		m_screenless_timer->adjust(attotime::never);
	}
}

// A negative level selects automatic mode; others are fixed and capped at MAX_FRAMESKIP.
void video_manager::set_frameskip(int level)
{
	if (level < 0)
	{
		// The level restarts from 0 on entering automatic mode, but a repeated call keeps the
		// level already adapted.
		if (!m_auto_frameskip)
			m_frameskip_level = 0;
		m_auto_frameskip = true;
	}
	else
	{
		m_auto_frameskip = false;
		m_frameskip_level = std::uint8_t(level < MAX_FRAMESKIP ? level : MAX_FRAMESKIP);
	}
}

// A paused machine that does not update is throttled even in fast forward, so its idle frames do
// not run at full host speed.
bool video_manager::effective_throttle() const
{
	if (m_machine.paused() && !m_machine.options().bool_value("update_in_pause"))
		return true;
	return !m_fast_forward && m_throttled;
}

// A static callback that finds its object through param. The flag it raises is read and cleared by
// finish_screen_updates(), where it makes the next frame count as changed.
void video_manager::video_notifier_callback(const char *, int, void *param)
{
	static_cast<video_manager *>(param)->m_outputs_changed = true;
}

void video_manager::screenless_update_callback(void *, std::int32_t)
{
	frame_update(false);
}

// Runs the end of a frame in order: screens, user interface, throttle and host update, then the
// next skip decision and the speed. With outside_frame set, the throttle, the skip decision and
// the speed are left out and the host is told to draw.
void video_manager::frame_update(bool outside_frame)
{
	++m_frame_update_calls;
	const machine_phase phase = m_machine.phase();
	const bool started = int(phase) >= int(machine_phase::RESET);
	// Taken before update_frameskip() below replaces it with the decision for the next frame.
	bool skipped = m_skip_this_frame;

	// without the screen pass nothing tells an unchanged frame apart
	bool changed = !m_full_frame_end;
	if (m_full_frame_end && phase == machine_phase::RUNNING && (!m_machine.paused() || m_machine.options().bool_value("update_in_pause")))
		changed = finish_screen_updates();

	if (m_draw_ui)
		m_draw_ui(m_machine);

	// a screen that drew nothing lets a few frames pass unthrottled
	if (!changed && !m_auto_frameskip && m_frameskip_level == 0 && m_unchanged_frames < UNCHANGED_FRAME_ALLOWANCE)
	{
		// Marking the frame skipped also keeps it out of the throttle and the speed measurement.
		// After three in a row the next one takes the normal path and the count restarts.
		++m_unchanged_frames;
		skipped = true;
	}
	else
	{
		m_unchanged_frames = 0;
	}

	const attotime now = m_machine.scheduler().time();
	const bool throttle = !outside_frame && !skipped && started && effective_throttle();
	// Normally the wait comes before the host update; in low latency mode the picture goes out
	// first and the wait follows.
	if (throttle && !m_low_latency)
		update_throttle(now);

	if (m_machine.manager())
		m_machine.osd().update(skipped && !outside_frame);

	if (throttle && m_low_latency)
		update_throttle(now);

	// Before the reset phase a frame consists of the user interface and the host update alone.
	if (!started)
		return;
	if (!outside_frame)
	{
		// The skip pattern moves on with each regular frame, drawn or not, while speed is measured
		// on unskipped ones.
		update_frameskip();
		if (!skipped)
			recompute_speed(now);
	}

	if (phase == machine_phase::RUNNING)
	{
		screen_device *const screen = emu::first_screen(m_machine);
		const bool paused_update = m_machine.paused() && m_machine.options().bool_value("update_in_pause");
		if (screen && (paused_update || outside_frame))
			screen->reset_partial_updates();
	}
}

// Brings each screen to its last visible line before any quads are built, then records, and draws
// the crosshairs last so that they stay out of what record_frame() has already taken. Returns
// whether the frame counts as changed.
bool video_manager::finish_screen_updates()
{
	bool anything_live = false;
	for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
	{
		// A pending partly scanned line is finished before the remaining lines are drawn.
		if (screen.partial_scan_column() >= 0)
			screen.update_now();
		screen.update_partial(screen.visible_area().max_y);
		if (m_machine.has_render() && m_machine.render().is_live(screen))
			anything_live = true;
	}

	// With no live screen the quads say nothing about change, so the frame is taken as changed and
	// keeps its normal throttle.
	bool changed = !anything_live || m_outputs_changed;
	m_outputs_changed = false;

	// The call sits in the condition but runs for each screen, even once a change is known.
	for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
		if (screen.update_quads())
			changed = true;

	if (!m_machine.paused())
	{
		record_frame();
		for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
			screen.update_burnin();
	}

	// the sights go over each screen's finished picture
	// (the crosshair manager exists once the machine runs)
	for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
		m_machine.crosshair().render(screen);

	return changed;
}

// Compares emulated time with host time since the last frame. It waits when emulation is ahead,
// and when it is behind it either lets the lag be made up or sets both clocks equal again.
void video_manager::update_throttle(attotime emutime)
{
	// A factor of 500 stretches 1 emulated second to 2, so the wait doubles and the machine runs
	// at half speed. A factor of 0 is not used as a divisor.
	if (m_speed_factor != 0 && m_speed_factor != 1000)
	{
		emutime *= 1000;
		emutime /= m_speed_factor;
	}

	const std::uint64_t tps = ticks_per_second();
	// The throttle rate scales how much time one host tick is worth; at rate 2 host time counts
	// double and the machine runs twice as fast.
	const attoseconds_t atto_per_tick = attoseconds_t(float(std::uint64_t(ATTOSECONDS_PER_SECOND) / tps) * m_throttle_rate);

	if (m_machine.paused())
	{
		// A paused machine's time stands still, so the last frame is placed 1/30 s back on both
		// clocks, which makes the wait below fill up that period.
		m_throttle_emu_time = emutime.is_never() ? emutime : emutime - attotime(0, PAUSED_REFRESH_ATTOSECONDS);
		m_throttle_real_time = m_throttle_emu_time;
	}

	const auto resync = [this, &emutime] { m_throttle_real_time = m_throttle_emu_time = emutime; };

	const attoseconds_t emu_step = (emutime - m_throttle_emu_time).as_attoseconds();
	// Time can step backwards or jump far ahead, and then the old reference points mean nothing.
	if (emu_step < 0 || emu_step > THROTTLE_BOUND)
		return resync();

	const std::uint64_t now_ticks = ticks();
	const std::uint64_t diff = now_ticks - m_throttle_ticks;
	m_throttle_ticks = now_ticks;
	// A gap of a second or more is not made up. Returning here also bounds the multiplication
	// below to less than one second times the throttle rate.
	if (diff >= tps)
		return resync();

	const attoseconds_t real_step = attoseconds_t(diff) * atto_per_tick;
	m_throttle_emu_time = emutime;
	m_throttle_real_time += attotime(0, real_step);

	// One bit per frame, newest lowest; 1 means the emulated step was longer than the host time it
	// took.
	m_throttle_history = (m_throttle_history << 1) | (emu_step > real_step ? 1 : 0);

	const attoseconds_t ahead = (m_throttle_emu_time - m_throttle_real_time).as_attoseconds();
	if (ahead < -THROTTLE_BOUND)
		return resync();
	if (ahead < 0)
	{
		// A lag of up to a tenth of a second is kept if at least 6 of the last 8 frames ran faster
		// than real time, since such a machine can catch up. Otherwise the lag is dropped. Neither
		// case waits.
		if (std::popcount(m_throttle_history & 0xffU) < 6)
			resync();
		return;
	}

	// Converts the lead into ticks: 5 ms at one million ticks per second and rate 1 is 5000 ticks
	// after the reading above.
	const std::uint64_t target = m_throttle_ticks + std::uint64_t(ahead / atto_per_tick);
	const std::uint64_t reached = throttle_until_ticks(target);
	const std::uint64_t waited = reached - m_throttle_ticks;
	m_throttle_ticks = reached;
	// The time really waited is booked, not the time asked for, so an overshoot shortens the next
	// wait.
	m_throttle_real_time += attotime(0, attoseconds_t(waited) * atto_per_tick);
}

// Waits until the host clock reaches the target and returns the tick actually reached, which may
// lie past it.
std::uint64_t video_manager::throttle_until_ticks(std::uint64_t target_ticks)
{
	// A running machine sleeps if the option allows it and automatic frameskip is not currently
	// skipping, fast forward aside; otherwise the wait is a busy loop.
	const bool allowed_to_sleep = m_machine.paused() ||
			(m_machine.options().bool_value("sleep") && (m_fast_forward || !effective_autoframeskip() || m_frameskip_level == 0));

	std::uint64_t current = ticks();
	if (!allowed_to_sleep)
	{
		while (current < target_ticks)
			current = ticks();
		return current;
	}

	while (current < target_ticks)
	{
		const std::uint64_t delta = target_ticks - current;
		// The average is kept in thousandths of a tick. The sleep stops short by this margin and
		// the rest is spent polling the clock.
		const std::uint64_t margin = m_oversleep_average / 1000;
		if (delta > margin)
		{
			const std::uint64_t requested = delta - margin;
			m_clock.sleep(requested);
			const std::uint64_t next = ticks();
			const std::uint64_t actual = next - current;
			// Each overshoot enters with a weight of 1/100: an average of 50000 (50 ticks) and an
			// overshoot of 150 ticks give (4950000 + 150000) / 100 = 51000, or 51 ticks.
			if (actual > requested)
				m_oversleep_average = (m_oversleep_average * 99 + (actual - requested) * 1000) / 100;
			current = next;
		}
		else
		{
			current = ticks();
		}
	}
	return current;
}

// Adapts the automatic level at step 0 of the cycle, so each judgement follows a whole skip
// pattern at one level, then advances the step and looks up the next decision.
void video_manager::update_frameskip()
{
	if (!m_machine.paused() && !m_fast_forward && m_throttled && m_auto_frameskip && m_frameskip_step == 0)
	{
		const double adjusted = m_speed_ratio / double(m_throttle_rate);
		const double target = double(m_speed_factor) * 0.001;
		if (adjusted >= 0.995 * target)
		{
			// Good cycles have to add up to 3 before the level drops by one, which keeps it from
			// swinging back and forth.
			if (++m_frameskip_adjust >= 3)
			{
				m_frameskip_adjust = 0;
				if (m_frameskip_level > 0)
					--m_frameskip_level;
			}
		}
		else
		{
			// A large shortfall counts in steps of 5 percent: target 1.0, ratio 0.70 and a count
			// of 0 give -(0.90 - 0.70) / 0.05 = -4, which raises the level by 2 below. A mild one
			// takes off 1, so two such cycles raise it by 1.
			if (adjusted < 0.80 * target)
				m_frameskip_adjust = std::int8_t(int(double(m_frameskip_adjust) - (0.90 * target - m_speed_ratio) / 0.05));
			else if (m_frameskip_level < 8)
				--m_frameskip_adjust;

			const int limit = m_frameskip_limit ? m_frameskip_limit : MAX_FRAMESKIP;
			while (m_frameskip_adjust <= -2)
			{
				// The count is used up even when the level is at its limit, otherwise the loop
				// would not end.
				m_frameskip_adjust += 2;
				if (m_frameskip_level < limit)
					++m_frameskip_level;
			}
		}
	}

	m_frameskip_step = std::uint8_t((m_frameskip_step + 1) % FRAMESKIP_LEVELS);
	m_skip_this_frame = s_skiptable[effective_frameskip()][m_frameskip_step];
}

// Measures emulated time against host ticks over successive windows, keeps the totals for the
// closing average and ends a run with a set length.
void video_manager::recompute_speed(const attotime &emutime)
{
	// The first call and each paused one restart the window, so paused time does not lower the
	// measured speed.
	if (m_speed_ticks == 0 || m_machine.paused())
	{
		m_speed_ticks = ticks();
		m_speed_emu_time = emutime;
	}

	const attotime delta_emu = emutime - m_speed_emu_time;
	if (delta_emu > attotime(0, SPEED_WINDOW))
	{
		const std::uint64_t tps = ticks_per_second();
		const std::uint64_t now = ticks();
		const std::uint64_t delta_real = now - m_speed_ticks;
		// a clock that did not move measures nothing rather than infinity
		if (delta_real != 0)
			m_speed_ratio = (double(delta_emu.seconds()) + double(delta_emu.attoseconds()) * 1e-18) * double(tps) / double(delta_real);
		m_speed_ticks = now;
		m_speed_emu_time = emutime;

		if (m_fast_forward)
		{
			// Fast forward restarts the count, so the first three windows after it, as after
			// startup, stay out of the average.
			m_valid_periods = 0;
		}
		else if (++m_valid_periods >= 4)
		{
			m_total_real_ticks += delta_real;
			// Whole seconds are carried out of the tick total, leaving it below one second's
			// worth.
			while (m_total_real_ticks >= tps)
			{
				m_total_real_ticks -= tps;
				++m_total_real_seconds;
			}
			m_total_emu_time += delta_emu;
		}
	}

	// one closing snapshot: frames that still end before the exit write none
	if (m_seconds_to_run != 0 && std::uint32_t(emutime.seconds()) >= m_seconds_to_run && !m_machine.exit_pending())
	{
		std::string said;
		write_snapshot(nullptr, said);
		m_machine.schedule_exit();
	}
}

// Lowers the target speed so that the fastest screen does not outrun the host display.
void video_manager::update_refresh_speed()
{
	++m_refresh_speed_updates;
	if (!m_machine.options().bool_value("refreshspeed") || !m_machine.has_render())
		return;

	const float min_refresh = m_machine.render().max_update_rate();
	if (min_refresh == 0.0f)
		return;

	// Starting at one second also bounds the search: a screen with a longer period does not count,
	// and without screens the rate is taken as 1 Hz.
	attoseconds_t min_period = ATTOSECONDS_PER_SECOND;
	for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
	{
		const attoseconds_t period = screen.frame_attoseconds();
		if (period != 0 && period < min_period)
			min_period = period;
	}
	const double game_hz = double(ATTOSECONDS_PER_SECOND) / double(min_period);

	// A quarter hertz is held back to stay just under the host rate: host 60 Hz and game 61 Hz
	// give 59.75 * 1000 / 61, rounded down to 979.
	const double scaled = std::floor((double(min_refresh) - 0.25) * 1000.0 / game_hz);
	std::uint32_t target = scaled > 0.0 ? std::uint32_t(scaled) : 0;
	// The configured speed is the ceiling, so a fast display does not speed the machine up.
	const std::uint32_t configured = configured_speed(m_machine.options());
	if (configured < target)
		target = configured;

	if (target != m_speed_factor)
	{
		// a factor of 0 has no adjusted period to show
		const double adjusted = target ? double(ATTOSECONDS_PER_SECOND) / double(std::int64_t(double(min_period) * 1000.0 / double(target))) : 0.0;
		osd_printf_verbose("Adjusting target speed to %.1f%% (hw=%.2fHz, game=%.2fHz, adjusted=%.2fHz)\n",
				target / 10.0, double(min_refresh), game_hz, adjusted);
		m_speed_factor = target;
	}
}

std::string video_manager::speed_text()
{
	std::string text;
	if (m_machine.paused())
	{
		text = "paused";
	}
	else
	{
		if (m_fast_forward)
			text = "fast ";
		else if (m_auto_frameskip)
			text = util::string_format("auto%2d/%d", m_frameskip_level, m_frameskip_limit ? m_frameskip_limit : MAX_FRAMESKIP);
		else
			text = util::string_format("skip %d/%d", m_frameskip_level, MAX_FRAMESKIP);
		// Rounds to the nearest percent: a ratio of 0.996 shows as 100%.
		text += util::string_format("%4d%%", int(100.0 * m_speed_ratio + 0.5));
	}

	std::uint32_t partials = 0;
	for (screen_device &screen : screen_device_enumerator(m_machine.root_device()))
		partials += screen.partial_update_count();
	// A single update in total is an ordinary frame and is not worth a line.
	if (partials > 1)
		text += util::string_format("\n%d partial updates", partials);
	return text;
}

void video_manager::exit()
{
	finish_recordings();
	// The target belongs to the render manager and is given back while that still exists; clearing
	// the pointer afterwards leaves nothing stale behind.
	if (m_snap_target && m_machine.has_render())
		m_machine.render().target_free(m_snap_target);
	m_snap_target = nullptr;
	m_snap_bitmap.reset();

	// Runs with less than one counted second print no average; fast-forwarded windows and the
	// warm-up are not in these totals.
	if (m_total_emu_time.seconds() >= 1)
	{
		const std::uint64_t tps = ticks_per_second();
		const double real = double(m_total_real_ticks) / double(tps) + double(m_total_real_seconds);
		osd_printf_info("Average speed: %.2f%% (%d seconds)\n",
				100.0 * m_total_emu_time.as_double() / real,
				(m_total_emu_time + attotime(0, ATTOSECONDS_PER_SECOND / 2)).seconds());
	}
}

// the renderer's two members, shared by the host frame and the snapshots
template class software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, false>;
// An explicit instantiation emits all members of the class here. The two differ in the last
// argument alone.
template class software_renderer<unsigned int, 0, 0, 0, 16, 8, 0, false, true>;
