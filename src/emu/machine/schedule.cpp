// The device scheduler and its timers.
#include "emu/machine/schedule.h"

#include "emu/machine/device.h"
#include "emu/machine/execute_interface.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/state/save.h"
#include "host/services/osdcore.h"
#include "util/text/strformat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

bool same_name(const char *a, const char *b) noexcept
{
	if (!a || !b)
		return !a && !b;
	return std::strcmp(a, b) == 0;
}

// out of line, so the passes and fires that count the work stay lean
[[noreturn, gnu::cold, gnu::noinline]] void work_spent(std::int64_t &work_left)
{
	work_left = 0;
	throw device_scheduler::work_limit_reached();
}

} // anonymous namespace


//**************************************************************************
//  timers
//**************************************************************************

void emu_timer::clear(running_machine &machine, void *ptr, bool temporary) noexcept
{
	m_machine = &machine;
	m_next = nullptr;
	m_prev = nullptr;
	m_callback = timer_expired_delegate();
	m_func = nullptr;
	m_name = nullptr;
	m_param = 0;
	m_ptr = ptr;
	m_enabled = false;
	m_temporary = temporary;
	m_period = attotime::never;
	m_start = machine.scheduler().time();
	m_expire = attotime::never;
	m_device = nullptr;
	m_id = 0;
}

void emu_timer::finish_init()
{
	// registered before it is listed, so its index counts only earlier timers
	if (!m_temporary)
		register_save();
	m_machine->scheduler().timer_list_insert(*this);
}

emu_timer &emu_timer::init(running_machine &machine, const timer_expired_delegate &callback, void *ptr, bool temporary)
{
	clear(machine, ptr, temporary);
	m_callback = callback;
	m_name = callback.name();
	finish_init();
	return *this;
}

emu_timer &emu_timer::init(running_machine &machine, timer_expired_func callback, const char *name, void *ptr, bool temporary)
{
	clear(machine, ptr, temporary);
	m_func = callback;
	m_name = name;
	finish_init();
	return *this;
}

emu_timer &emu_timer::init(device_t &device, std::uint32_t id, void *ptr, bool temporary)
{
	clear(device.machine(), ptr, temporary);
	m_name = "emu_timer::device_timer_expired";
	m_device = &device;
	m_id = id;
	finish_init();
	return *this;
}

bool emu_timer::enable(bool enable) noexcept
{
	const bool old = m_enabled;
	if (old != enable)
	{
		device_scheduler &sched = m_machine->scheduler();
		m_enabled = enable;
		sched.timer_list_remove(*this);
		sched.timer_list_insert(*this);
	}
	return old;
}

void emu_timer::adjust(attotime start_delay, std::int32_t param, const attotime &period) noexcept
{
	device_scheduler &sched = m_machine->scheduler();

	// the scheduler must leave a setting made inside the callback alone
	if (sched.m_callback_timer == this)
		sched.m_callback_timer_modified = true;

	m_param = param;
	m_enabled = true;
	if (start_delay.seconds() < 0)
		start_delay = attotime::zero;

	m_start = sched.time();
	m_expire = m_start + start_delay;
	m_period = period;

	sched.timer_list_resort(*this);

	// end the slice no later than the new expiry
	if (sched.first_timer() == this)
		sched.abort_timeslice();
}

attotime emu_timer::elapsed() const noexcept
{
	return m_machine->scheduler().time() - m_start;
}

attotime emu_timer::remaining() const noexcept
{
	const attotime curtime = m_machine->scheduler().time();
	if (curtime >= m_expire)
		return attotime::zero;
	return m_expire - curtime;
}

void emu_timer::schedule_next_period() noexcept
{
	m_start = m_expire;
	m_expire += m_period;
	m_machine->scheduler().timer_list_resort(*this);
}

void emu_timer::register_save()
{
	std::string name;
	std::uint32_t index = 0;
	const device_scheduler &sched = m_machine->scheduler();
	if (m_device)
	{
		name = util::string_format("%s/%d", m_device->tag(), m_id);
		for (const emu_timer *t = sched.first_timer(); t; t = t->m_next)
			if (!t->m_temporary && t->m_device == m_device && t->m_id == m_id)
				index++;
	}
	else
	{
		name = m_name ? m_name : "unnamed";
		for (const emu_timer *t = sched.first_timer(); t; t = t->m_next)
			if (!t->m_temporary && !t->m_device && same_name(t->m_name, m_name))
				index++;
	}

	save_manager &save = m_machine->save();
	save.save_item(m_device, "timer", name.c_str(), int(index), NAME(m_param));
	save.save_item(m_device, "timer", name.c_str(), int(index), NAME(m_enabled));
	save.save_item(m_device, "timer", name.c_str(), int(index), NAME(m_period));
	save.save_item(m_device, "timer", name.c_str(), int(index), NAME(m_start));
	save.save_item(m_device, "timer", name.c_str(), int(index), NAME(m_expire));
}

emu_timer::arming emu_timer::incoming(const save_manager::incoming_state &state) const
{
	arming result{ m_enabled, m_period, m_start, m_expire };
	state.value(m_enabled, result.enabled);
	state.value(m_period, result.period);
	state.value(m_start, result.start);
	state.value(m_expire, result.expire);
	return result;
}

std::string emu_timer::state_item(const attotime &item) const
{
	const save_manager::state_entry *const entry = m_machine->save().find_entry(&item.m_seconds);
	if (!entry)
		return m_name ? m_name : "unnamed";
	std::string name = entry->fullname;
	const std::size_t half = name.rfind(".seconds");
	if (half != std::string::npos && half + 8 == name.size())
		name.erase(half);
	return name;
}

std::string emu_timer::state_name() const
{
	std::string name = state_item(m_expire);
	const std::size_t item = name.rfind("/m_expire");
	if (item != std::string::npos && item + 9 == name.size())
		name.erase(item);
	return name;
}

void emu_timer::device_timer_expired(emu_timer &timer, void *ptr, std::int32_t param)
{
	timer.m_device->device_timer(timer, timer.m_id, param, ptr);
}


//**************************************************************************
//  scheduler
//**************************************************************************

device_scheduler::device_scheduler(running_machine &machine) :
	m_machine(machine)
{
	// the never-expiring timer keeps the list non-empty
	m_timer_allocator.alloc().init(machine, timer_expired_func(nullptr), nullptr, nullptr, true)
			.adjust(attotime::never, 0, attotime::never);

	machine.save().save_item(nullptr, "global", nullptr, 0, NAME(m_basetime));
	machine.save().register_load_check(save_manager::load_check_delegate(&device_scheduler::check_load,
			"device_scheduler::check_load", this));

	// these run before every other presave and postload callback
	machine.save().register_presave(save_manager::save_prepost_delegate(&device_scheduler::presave, "device_scheduler::presave", this));
	machine.save().register_postload(save_manager::save_prepost_delegate(&device_scheduler::postload, "device_scheduler::postload", this));
}

device_scheduler::~device_scheduler()
{
	while (m_timer_list)
		m_timer_allocator.reclaim(timer_list_remove(*m_timer_list));
	m_quantum_list.delete_all();
}

attotime device_scheduler::time() const noexcept
{
	if (m_callback_timer)
		return m_callback_timer_expire_time;
	if (m_executing)
		return m_executing->local_time();
	return m_basetime;
}

bool device_scheduler::can_save() const noexcept
{
	for (const emu_timer *timer = m_timer_list; timer; timer = timer->m_next)
		if (timer->m_temporary && !timer->m_expire.is_never())
			return false;
	return true;
}

void device_scheduler::apply_suspend_changes()
{
	std::uint32_t suspendchanged = 0;
	for (device_execute_interface *exec = m_execute_list; exec; exec = exec->m_nextexec)
	{
		suspendchanged |= exec->m_suspend ^ exec->m_nextsuspend;
		exec->m_suspend = exec->m_nextsuspend;
		exec->m_nextsuspend &= ~device_execute_interface::SUSPEND_REASON_TIMESLICE;
		exec->m_eatcycles = exec->m_nexteatcycles;
	}

	// a change may still be followed by the timeslice bit falling, so the
	// flag stays until a pass finds nothing different
	if (suspendchanged != 0)
		rebuild_execute_list();
	else
		m_suspend_changes_pending = false;
}

void device_scheduler::timeslice()
{
	if (!m_execute_list)
		rebuild_execute_list();

	// drop the quantum slots that have run out; the base slot never does
	while (m_quantum_list.first()->m_expire <= m_basetime)
		m_quantum_allocator.reclaim(*m_quantum_list.detach_head());

	// Work counts a timer's fire and every pass that no timer's expiry
	// ends (a quantum's, or one a device cut short), so the passes need
	// no count of their own: the common one ends at a timer, whose fire
	// counts.
	while (m_basetime < m_timer_list->m_expire)
	{
		// the nearer of the first expiry and one quantum on
		attotime target = m_timer_list->m_expire;
		{
			std::int32_t secs = m_basetime.m_seconds;
			attoseconds_t attos = m_basetime.m_attoseconds + m_quantum_list.first()->m_actual;
			if (attos >= ATTOSECONDS_PER_SECOND)
			{
				attos -= ATTOSECONDS_PER_SECOND;
				secs++;
			}
			if (secs < target.m_seconds || (secs == target.m_seconds && attos < target.m_attoseconds))
			{
				// only a pass that no timer ends can run past the stop, so
				// the check costs the passes that timers end nothing
				if (secs > m_stop_second)
					throw stop_reached();
				if (--m_work_left < 0)
					work_spent(m_work_left);
				target = attotime(secs, attos);
			}
		}

		if (m_suspend_changes_pending)
			apply_suspend_changes();

		for (device_execute_interface *exec = m_execute_list; exec; exec = exec->m_nextexec)
		{
			if (exec->m_suspend != 0 && !exec->m_eatcycles)
				continue;
			if (target.seconds() < exec->m_localtime.seconds())
				continue;

			// signed: a device that overran is ahead until the target passes it
			attoseconds_t delta = target.attoseconds() - exec->m_localtime.attoseconds();
			if (delta < 0 && target.seconds() > exec->m_localtime.seconds())
				delta += ATTOSECONDS_PER_SECOND;

			if (exec->m_attoseconds_per_cycle == 0)
			{
				exec->m_localtime = target;
				continue;
			}
			if (delta < exec->m_attoseconds_per_cycle || !exec->m_icountptr)
				continue;

			const std::uint32_t cycles = std::uint32_t((std::uint64_t(delta) >> exec->m_divshift) / exec->m_divisor);
			exec->m_cycles_running = int(cycles);
			std::int32_t ran = std::int32_t(cycles);

			if (exec->m_suspend == 0)
			{
				exec->m_cycles_stolen = 0;
				m_executing = exec;
				*exec->m_icountptr = int(cycles);
				exec->execute_run();
				ran -= *exec->m_icountptr;
				ran -= exec->m_cycles_stolen;
			}

			exec->m_totalcycles += std::uint64_t(std::int64_t(ran));

			if (std::uint32_t(ran) < exec->m_cycles_per_second && !exec->m_localtime.is_never())
			{
				// under a second: one carry at most
				attotime &local = exec->m_localtime;
				local.m_attoseconds += attoseconds_t(ran) * exec->m_attoseconds_per_cycle;
				if (local.m_attoseconds >= ATTOSECONDS_PER_SECOND)
				{
					local.m_attoseconds -= ATTOSECONDS_PER_SECOND;
					if (++local.m_seconds >= ATTOTIME_MAX_SECONDS)
						local = attotime::never;
				}
			}
			else if (std::uint32_t(ran) < exec->m_cycles_per_second)
			{
				exec->m_localtime += attotime(0, attoseconds_t(ran) * exec->m_attoseconds_per_cycle);
			}
			else
			{
				const std::uint32_t remainder = std::uint32_t(ran) % exec->m_cycles_per_second;
				exec->m_localtime += attotime(std::int32_t(std::uint32_t(ran) / exec->m_cycles_per_second),
						attoseconds_t(remainder) * exec->m_attoseconds_per_cycle);
			}

			// later devices run only as far as this one got, never below the base
			if (exec->m_localtime < target)
			{
				if (--m_work_left < 0)
					work_spent(m_work_left);
				target = (exec->m_localtime > m_basetime) ? exec->m_localtime : m_basetime;
			}
		}

		m_executing = nullptr;
		m_basetime = target;
	}

	execute_timers();
}

void device_scheduler::slice_unwound() noexcept
{
	m_executing = nullptr;
	m_callback_timer = nullptr;
}

void device_scheduler::abort_timeslice() noexcept
{
	if (m_executing)
		m_executing->abort_timeslice();
}

void device_scheduler::trigger(int trigid, const attotime &after)
{
	if (!m_execute_list)
		rebuild_execute_list();

	if (after != attotime::zero)
	{
		timer_set(after, &device_scheduler::timed_trigger, "device_scheduler::timed_trigger", trigid, this);
	}
	else
	{
		for (device_execute_interface *exec = m_execute_list; exec; exec = exec->m_nextexec)
			exec->trigger(trigid);
	}
}

void device_scheduler::timed_trigger(void *ptr, std::int32_t param)
{
	static_cast<device_scheduler *>(ptr)->trigger(param);
}

void device_scheduler::boost_interleave(const attotime &timeslice_time, const attotime &boost_duration)
{
	if (timeslice_time >= attotime(1, 0))
		return;
	add_scheduling_quantum(timeslice_time, boost_duration);
}

void device_scheduler::add_scheduling_quantum(const attotime &quantum, const attotime &duration)
{
	const attotime curtime = time();
	const attotime expire = curtime + duration;
	const attoseconds_t quantum_attos = quantum.attoseconds();

	quantum_slot *insert_after = nullptr;
	quantum_slot *prev = nullptr;
	quantum_slot *next;
	for (quantum_slot *quant = m_quantum_list.first(); quant; quant = next)
	{
		next = quant->m_next;
		if (quant->m_expire <= curtime)
		{
			m_quantum_list.detach(*quant, prev);
			m_quantum_allocator.reclaim(*quant);
			continue;
		}
		if (quant->m_requested <= quantum_attos)
			insert_after = quant;
		prev = quant;
	}

	if (insert_after && insert_after->m_requested == quantum_attos)
	{
		if (expire > insert_after->m_expire)
			insert_after->m_expire = expire;
		return;
	}

	quantum_slot &slot = m_quantum_allocator.alloc();
	slot.m_requested = quantum_attos;
	slot.m_actual = (quantum_attos > m_quantum_minimum) ? quantum_attos : m_quantum_minimum;
	slot.m_expire = expire;
	m_quantum_list.insert_after(slot, insert_after);
}

void device_scheduler::compute_perfect_interleave()
{
	if (!m_execute_list)
		rebuild_execute_list();
	if (!m_execute_list)
		return;

	attoseconds_t smallest = m_execute_list->minimum_quantum();
	attoseconds_t perfect = ATTOSECONDS_PER_SECOND - 1;
	for (device_execute_interface *exec = m_execute_list->m_nextexec; exec; exec = exec->m_nextexec)
	{
		const attoseconds_t curquantum = exec->minimum_quantum();
		if (curquantum < smallest)
		{
			perfect = smallest;
			smallest = curquantum;
		}
		else if (curquantum < perfect)
		{
			perfect = curquantum;
		}
	}

	if (perfect != m_quantum_minimum)
	{
		m_quantum_minimum = perfect;
		for (quantum_slot *quant = m_quantum_list.first(); quant; quant = quant->m_next)
			quant->m_actual = (quant->m_requested > m_quantum_minimum) ? quant->m_requested : m_quantum_minimum;
	}
}

void device_scheduler::eat_all_cycles() noexcept
{
	for (device_execute_interface *exec = m_execute_list; exec; exec = exec->m_nextexec)
		if (exec == m_executing)
			exec->eat_cycles(1'000'000'000);
}

void device_scheduler::execute_timers()
{
	while (m_timer_list->m_expire <= m_basetime)
	{
		// timers that catch up one short period at a time count too
		if (--m_work_left < 0) [[unlikely]]
			work_spent(m_work_left);

		emu_timer &timer = *m_timer_list;

		// a one-shot fires once
		const bool was_enabled = timer.m_enabled;
		if (timer.m_period.is_zero() || timer.m_period.is_never())
			timer.m_enabled = false;

		m_callback_timer = &timer;
		m_callback_timer_modified = false;
		m_callback_timer_expire_time = timer.m_expire;

		if (was_enabled && timer.bound())
			timer.call();

		if (!m_callback_timer_modified)
		{
			if (!timer.m_temporary)
				timer.schedule_next_period();
			else
				m_timer_allocator.reclaim(timer_list_remove(timer));
		}
	}
	m_callback_timer = nullptr;
}

void device_scheduler::rebuild_execute_list()
{
	// the base slot, which never expires, is made by the first build even
	// when a boost came first, so the list never runs empty
	const machine_config &config = m_machine.config();
	if (!m_base_quantum_made)
	{
		m_base_quantum_made = true;
		attotime min_quantum = config.maximum_quantum(attotime::from_hz(60u));
		if (device_execute_interface *const perfect = config.perfect_quantum_device())
		{
			const attotime device_quantum(0, perfect->minimum_quantum());
			if (device_quantum < min_quantum)
				min_quantum = device_quantum;
		}
		add_scheduling_quantum(min_quantum, attotime::never);
	}

	// running devices first, then the suspended ones, each in tree order
	device_execute_interface *active = nullptr;
	device_execute_interface **active_tail = &active;
	device_execute_interface *suspended = nullptr;
	device_execute_interface **suspend_tail = &suspended;
	for (device_execute_interface &exec : execute_interface_enumerator(m_machine.root_device()))
	{
		exec.m_nextexec = nullptr;
		if (exec.m_suspend == 0)
		{
			*active_tail = &exec;
			active_tail = &exec.m_nextexec;
		}
		else
		{
			*suspend_tail = &exec;
			suspend_tail = &exec.m_nextexec;
		}
	}
	*active_tail = suspended;
	m_execute_list = active;
}

emu_timer *device_scheduler::timer_alloc(const timer_expired_delegate &callback, void *ptr)
{
	return &m_timer_allocator.alloc().init(m_machine, callback, ptr, false);
}

emu_timer *device_scheduler::timer_alloc(timer_expired_func callback, const char *name, void *ptr)
{
	return &m_timer_allocator.alloc().init(m_machine, callback, name, ptr, false);
}

emu_timer *device_scheduler::timer_alloc(device_t &device, std::uint32_t id, void *ptr)
{
	return &m_timer_allocator.alloc().init(device, id, ptr, false);
}

void device_scheduler::timer_set(const attotime &duration, const timer_expired_delegate &callback, std::int32_t param, void *ptr)
{
	m_timer_allocator.alloc().init(m_machine, callback, ptr, true).adjust(duration, param);
}

void device_scheduler::timer_set(const attotime &duration, timer_expired_func callback, const char *name, std::int32_t param, void *ptr)
{
	m_timer_allocator.alloc().init(m_machine, callback, name, ptr, true).adjust(duration, param);
}

void device_scheduler::timer_set(const attotime &duration, device_t &device, std::uint32_t id, std::int32_t param, void *ptr)
{
	m_timer_allocator.alloc().init(device, id, ptr, true).adjust(duration, param);
}

void device_scheduler::presave()
{
}

namespace {

// a malformed loaded time falls back; at or past the limit it reads as never
attotime loaded_time(const attotime &t, const attotime &fallback) noexcept
{
	if (t.is_never())
		return attotime::never;
	return malformed_time(t) ? fallback : t;
}

} // anonymous namespace

namespace {

// a number as its shortest text that reads back the same: "%g" would make
// 1.0000000003 a scale of 1
std::string exact_number(double value)
{
	char text[32];
	const std::to_chars_result end = std::to_chars(text, text + sizeof(text), value);
	return end.ec == std::errc() ? std::string(text, end.ptr) : util::string_format("%.17g", value);
}

// a span as seconds with no trailing zeros ("0.02")
std::string short_time(const attotime &t)
{
	std::string text = t.as_string(18);
	if (text.find('.') != std::string::npos)
	{
		text.erase(text.find_last_not_of('0') + 1);
		if (text.back() == '.')
			text.pop_back();
	}
	return text;
}

// a running scale as the user sets it: 1.5 reads "150"
std::string scale_percent(double scale)
{
	return util::string_format("%.6g", scale * 100.0);
}

// A device's clock is saved with its unscaled clock and its scale, which
// make it; a device built with a clock of its own must not come back
// without one. What the machine runs at now is no measure: a state that
// gave a clockless device a clock would then refuse every state of the
// machine as built. A clock derived from the owner's follows the owner
// after the load, whatever the state holds.
save_error check_incoming_clock(const save_manager::incoming_state &state, const device_t &device)
{
	const save_manager &save = device.machine().save();
	const save_manager::state_entry *const clock_entry = save.find_entry(&device, "m_clock");
	const save_manager::state_entry *const unscaled_entry = save.find_entry(&device, "m_unscaled_clock");
	const save_manager::state_entry *const scale_entry = save.find_entry(&device, "m_clock_scale");
	std::uint32_t clock = 0, unscaled = 0;
	double scale = 0;
	if (!clock_entry || !unscaled_entry || !scale_entry || !state.first(*clock_entry, clock) || !state.first(*unscaled_entry, unscaled)
			|| !state.first(*scale_entry, scale))
		return STATERR_NONE;
	if (!(scale > 0.0) || !(scale <= 100.0))
		return state.refuse(STATERR_READ_ERROR, "its device %s has the clock scale %s", device.tag(), exact_number(scale));
	// as the device makes it; a product past the clock's range makes none
	// (and converting it would be undefined)
	const double made = std::floor(double(unscaled) * scale);
	if (!(made < 4294967296.0))
		return state.refuse(STATERR_READ_ERROR, "its device %s has an unscaled clock of %u Hz and a scale of %s, which make a clock past 4294967295 Hz",
				device.tag(), unscaled, exact_number(scale));
	if (clock != std::uint32_t(made))
		return state.refuse(STATERR_READ_ERROR, "its device %s has a clock of %u Hz, which its unscaled clock of %u Hz and its scale of %s do not make",
				device.tag(), clock, unscaled, exact_number(scale));
	const bool own_clock = device.configured_clock() != 0 && !is_derived_clock(device.configured_clock());
	if (clock == 0 && own_clock)
		return state.refuse(STATERR_READ_ERROR, "its device %s has a clock of 0 Hz, so it would not run", device.tag());
	// The device goes on at the running scale, from the loaded unscaled
	// clock (one derived from its owner's follows the owner instead).
	if (!is_derived_clock(device.configured_clock()) && device.clock_scale() != scale)
	{
		const double running = std::floor(double(unscaled) * device.clock_scale());
		if (!(running < 4294967296.0))
			return state.refuse(STATERR_READ_ERROR, "its device %s has an unscaled clock of %u Hz, which the running scale of %s %% takes past 4294967295 Hz",
					device.tag(), unscaled, scale_percent(device.clock_scale()));
		if (running == 0 && own_clock)
			return state.refuse(STATERR_READ_ERROR, "its device %s has an unscaled clock of %u Hz, which the running scale of %s %% makes 0 Hz, so it would not run",
					device.tag(), unscaled, scale_percent(device.clock_scale()));
	}
	return STATERR_NONE;
}

} // anonymous namespace

save_error device_scheduler::check_load(const save_manager::incoming_state &state) const
{
	// the base time: a time, and not at the end of the range, where every
	// sum reads as never and the timers could no longer be ordered
	attotime base = m_basetime;
	state.value(m_basetime, base);
	if (malformed_time(base))
		return state.refuse(STATERR_READ_ERROR, "its base time global/m_basetime (%s) is not a time", stored_time(base));
	if (base.seconds() >= ATTOTIME_MAX_SECONDS - TIME_RANGE_MARGIN_SECONDS)
		return state.refuse(STATERR_READ_ERROR, "its base time global/m_basetime (%s) lies within %d seconds of the end of emulated time",
				stored_time(base), TIME_RANGE_MARGIN_SECONDS);
	const attotime slack = attotime::from_seconds(LOADED_TIME_SLACK_SECONDS);

	// The slices run from timer to timer: a state in which none is armed
	// would run a running machine toward never. One that stands still now
	// (no timer armed) may load its like.
	bool armed_now = false;
	bool armed_then = false;
	for (const emu_timer *timer = m_timer_list; timer; timer = timer->m_next)
	{
		if (timer->m_temporary)
			continue; // not saved; postload drops those that are armed
		armed_now = armed_now || (timer->m_enabled && !timer->m_expire.is_never());
		// a timer the state does not hold keeps its own
		const emu_timer::arming in = timer->incoming(state);
		const std::pair<const attotime *, const attotime *> times[] = {
			{ &in.period, &timer->m_period }, { &in.start, &timer->m_start }, { &in.expire, &timer->m_expire } };
		for (const auto &[t, item] : times)
			if (malformed_time(*t))
				return state.refuse(STATERR_READ_ERROR, "its timer item %s holds %s, which is not a time", timer->state_item(*item), stored_time(*t));
		if (!in.enabled || in.expire.is_never())
			continue;
		armed_then = true;
		// one that fires more often than the finest quantum would hold
		// emulated time still
		if (!in.period.is_zero() && !in.period.is_never() && in.period.seconds() == 0 && in.period.attoseconds() < MINIMUM_QUANTUM)
			return state.refuse(STATERR_READ_ERROR, "its timer item %s is a period of %d attoseconds, shorter than the scheduler's quantum of %d",
					timer->state_item(timer->m_period), in.period.attoseconds(), MINIMUM_QUANTUM);
		// A periodic timer is armed a period ahead and fires on from there,
		// so a saved one is due within a period of the base: one further
		// ahead would stay silent for as long, one further behind would
		// catch up a period at a time. A one-shot fires once, whenever.
		if (!in.period.is_zero() && !in.period.is_never())
		{
			if (base + in.period < in.expire)
				return state.refuse(STATERR_READ_ERROR, "its timer %s is due at %s s, more than its period of %s s after its base time of %s s",
						timer->state_name(), in.expire.as_string(3), short_time(in.period), base.as_string(3));
			if (in.expire + in.period < base)
				return state.refuse(STATERR_READ_ERROR, "its timer %s was due at %s s, more than its period of %s s before its base time of %s s",
						timer->state_name(), in.expire.as_string(3), short_time(in.period), base.as_string(3));
		}
		else if (in.expire + slack < base)
			return state.refuse(STATERR_READ_ERROR, "its timer %s was due at %s s, far behind its base time of %s s",
					timer->state_name(), in.expire.as_string(3), base.as_string(3));
	}
	if (armed_now && !armed_then)
		return state.refuse(STATERR_READ_ERROR, "none of its timers is armed, so the machine would never reach its next frame");

	// Every executing device runs from its own time up to each slice's end:
	// one far behind the base would hold the base still while it catches
	// up, one far ahead would not run for as long.
	for (device_execute_interface &exec : execute_interface_enumerator(m_machine.root_device()))
	{
		device_t &device = exec.device();
		attotime local = exec.m_localtime;
		state.value(exec.m_localtime, local);
		if (malformed_time(local) || local.is_never())
			return state.refuse(STATERR_READ_ERROR, "its device %s has the local time %s, which is not a time", device.tag(), stored_time(local));
		if (local + slack < base || base + slack < local)
			return state.refuse(STATERR_READ_ERROR, "its device %s has the local time %s s, far from its base time of %s s",
					device.tag(), local.as_string(3), base.as_string(3));
	}
	// each device runs on from its loaded clock at the running scale (one
	// that runs now without a clock would not run at all)
	for (const device_t &device : device_enumerator(m_machine.root_device()))
		if (const save_error err = check_incoming_clock(state, device); err != STATERR_NONE)
			return err;
	return STATERR_NONE;
}

void device_scheduler::postload()
{
	// a damaged state must not stall or crash the slice loop: the base time
	// is brought back into range, a timer whose expiry is unusable stops,
	// and a bad period makes a one-shot (a negative one would fire forever)
	if (m_basetime.is_never() || malformed_time(m_basetime))
		m_basetime = attotime::zero;

	// temporary timers cannot be restored; the rest are sorted by their
	// loaded expiries
	simple_list<emu_timer> private_list;
	while (m_timer_list)
	{
		emu_timer &timer = timer_list_remove(*m_timer_list);
		if (timer.m_temporary && !timer.m_expire.is_never())
		{
			m_timer_allocator.reclaim(timer);
			continue;
		}
		if (malformed_time(timer.m_expire))
		{
			timer.m_expire = attotime::never;
			timer.m_enabled = false;
		}
		timer.m_start = loaded_time(timer.m_start, m_basetime);
		timer.m_period = loaded_time(timer.m_period, attotime::never);
		private_list.append(timer);
	}
	while (emu_timer *timer = private_list.detach_head())
		timer_list_insert(*timer);

	m_suspend_changes_pending = true;
	rebuild_execute_list();

	for (device_execute_interface *exec = m_execute_list; exec; exec = exec->m_nextexec)
		if (exec->m_localtime.is_never() || malformed_time(exec->m_localtime))
			exec->m_localtime = m_basetime;
}

emu_timer &device_scheduler::timer_list_insert(emu_timer &timer) noexcept
{
	// in front of the first timer stored later; equal expiries keep their
	// arming order and a disabled timer goes behind every other
	const attotime expire = timer.m_enabled ? timer.m_expire : attotime::never;
	emu_timer *prevtimer = nullptr;
	for (emu_timer *curtimer = m_timer_list; curtimer; prevtimer = curtimer, curtimer = curtimer->m_next)
	{
		if (curtimer->m_expire > expire)
		{
			timer.m_prev = curtimer->m_prev;
			timer.m_next = curtimer;
			curtimer->m_prev = &timer;
			if (timer.m_prev)
				timer.m_prev->m_next = &timer;
			else
				m_timer_list = &timer;
			return timer;
		}
	}

	if (prevtimer)
		prevtimer->m_next = &timer;
	else
		m_timer_list = &timer;
	timer.m_prev = prevtimer;
	timer.m_next = nullptr;
	return timer;
}

void device_scheduler::timer_list_resort(emu_timer &timer) noexcept
{
	// a timer whose new expiry still lies between its neighbours would be
	// put back where it is: after every timer that expires no later, in
	// front of the first that expires later. Disabled timers sit unsorted
	// behind the rest, so one there, or next to one, takes the long way.
	emu_timer *const prev = timer.m_prev;
	emu_timer *const next = timer.m_next;
	if (timer.m_enabled && (prev ? prev->m_enabled && prev->m_next == &timer && prev->m_expire <= timer.m_expire : m_timer_list == &timer)
			&& (!next || (next->m_enabled && timer.m_expire < next->m_expire)))
		return;
	timer_list_remove(timer);
	timer_list_insert(timer);
}

emu_timer &device_scheduler::timer_list_remove(emu_timer &timer) noexcept
{
	if (timer.m_prev)
		timer.m_prev->m_next = timer.m_next;
	else if (m_timer_list == &timer)
		m_timer_list = timer.m_next;
	if (timer.m_next)
		timer.m_next->m_prev = timer.m_prev;
	timer.m_prev = nullptr;
	timer.m_next = nullptr;
	return timer;
}
