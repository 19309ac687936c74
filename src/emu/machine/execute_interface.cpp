// The execute interface and the input lines of executing devices.
#include "emu/machine/execute_interface.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/schedule.h"
#include "emu/video/screen.h"
#include "host/services/osdcore.h"

#include <cstring>

// The zero period marks that no timed interrupt is configured: interface_pre_start allocates the
// periodic timer only for a nonzero period, and the validity check expects handler and period to
// be both set or both left out.
device_execute_interface::device_execute_interface(const machine_config &, device_t &device) :
	device_interface(device, "execute"),
	m_vblank_interrupt(device),
	m_timed_interrupt(device),
	m_timed_interrupt_period(attotime::zero),
	m_driver_irq(device)
{
	device.interfaces().m_execute = this;
}

device_execute_interface::~device_execute_interface() = default;

// Bounds check for indexing m_input. An out-of-range call is logged and then dropped by the
// callers here, which return null, 0 or CLEAR_LINE, so a bad line number does not stop the
// machine.
bool device_execute_interface::line_valid(int linenum, const char *operation) const
{
	// line numbers may come from guest registers
	if (linenum >= 0 && linenum < MAX_INPUT_LINES)
		return true;
	device().logerror("%s: input line %d out of range\n", operation, linenum);
	return false;
}

device_execute_interface::device_input *device_execute_interface::input_line(int linenum)
{
	return line_valid(linenum, "input_line") ? &m_input[linenum] : nullptr;
}

// The stored vector is read only when a later event is queued with USE_STORED_VECTOR. The vector
// of the current state, and those of events already queued, stay as they are.
void device_execute_interface::set_input_line_vector(int linenum, int vector)
{
	if (line_valid(linenum, "set_input_line_vector"))
		m_input[linenum].m_stored_vector = vector;
}

void device_execute_interface::set_input_line_and_vector(int linenum, int state, int vector)
{
	// The change is queued, not applied here, so input_state() can still report the old state
	// until the line's queue is emptied.
	if (line_valid(linenum, "set_input_line"))
		m_input[linenum].set_state_synced(state, vector);
}

int device_execute_interface::input_state(int linenum) const
{
	return line_valid(linenum, "input_state") ? int(m_input[linenum].m_curstate) : int(CLEAR_LINE);
}

bool device_execute_interface::executing() const noexcept
{
	return m_scheduler && m_scheduler->currently_executing() == this;
}

// Ends the running slice early by giving back the cycles not yet used. With 100 cycles granted and
// 40 left, m_cycles_running becomes 60, m_cycles_stolen grows by 40 and the counter becomes 0. The
// cycles used are 60 before and after, so local_time() and total_cycles() do not jump. Outside the
// device's own slice it does nothing.
void device_execute_interface::abort_timeslice() noexcept
{
	if (!executing() || !m_icountptr)
		return;
	const int delta = *m_icountptr;
	m_cycles_running -= delta;
	m_cycles_stolen += delta;
	*m_icountptr -= delta;
}

void device_execute_interface::suspend_resume_changed()
{
	// the scheduler applies the change at the start of the next pass
	if (m_scheduler)
		m_scheduler->suspend_resume_changed();
	abort_timeslice();
}

// Executing devices are never suspended in this system.
void device_execute_interface::suspend(std::uint32_t, bool) {}
void device_execute_interface::resume(std::uint32_t) {}

void device_execute_interface::suspend_until_trigger(int trigid, bool)
{
	m_trigger = trigid;
}

void device_execute_interface::spin_until_time(const attotime &duration)
{
	// The counter wraps from 255 to 0, so overlapping waits get distinct trigger ids as long as no
	// more than 256 are pending.
	const int trigid = TRIGGER_SUSPENDTIME + s_spin_counter;
	suspend_until_trigger(trigid, true);
	m_scheduler->timer_set(duration, &device_execute_interface::timed_trigger_callback,
			"device_execute_interface::timed_trigger_callback", trigid, this);
	s_spin_counter = std::uint8_t(s_spin_counter + 1);
}

void device_execute_interface::trigger(int trigid)
{
	abort_timeslice();
	// The pending id is dropped only when it matches and the trigger suspend reason is set. The
	// slice has been cut short by then, whichever trigger arrived.
	if ((m_nextsuspend & SUSPEND_REASON_TRIGGER) && m_trigger == trigid)
		m_trigger = 0;
}

attotime device_execute_interface::local_time() const noexcept
{
	if (executing())
	{
		// m_localtime stands at the start of the slice while the device runs, so the cycles used
		// so far are added: 100 granted with 40 left means 60 cycles, converted to clocks and then
		// to time.
		const int cycles = m_cycles_running - *m_icountptr;
		return m_localtime + device().clocks_to_attotime(execute_cycles_to_clocks(std::uint64_t(std::int64_t(cycles))));
	}
	return m_localtime;
}

std::uint64_t device_execute_interface::total_cycles() const noexcept
{
	if (executing())
		return m_totalcycles + std::uint64_t(std::int64_t(m_cycles_running - *m_icountptr));
	return m_totalcycles;
}

attoseconds_t device_execute_interface::minimum_quantum() const
{
	if (device().clock() == 0)
		return ATTOSECONDS_PER_SECOND - 1;
	// A zero tick length means that no clock change has computed it yet, so it is derived from the
	// clock here. At 1 MHz and one clock per cycle, a tick is 10^18 / 10^6 = 10^12 attoseconds,
	// which is then multiplied by the shortest instruction's cycles.
	attoseconds_t basetick = m_attoseconds_per_cycle;
	if (basetick == 0)
	{
		const std::uint64_t cycles = execute_clocks_to_cycles(device().clock());
		basetick = cycles ? attoseconds_t(std::uint64_t(ATTOSECONDS_PER_SECOND) / cycles) : ATTOSECONDS_PER_SECOND - 1;
	}
	return basetick * attoseconds_t(execute_min_cycles());
}

int device_execute_interface::standard_irq_callback(int irqline)
{
	if (!line_valid(irqline, "standard_irq_callback"))
		return 0;
	device_input &line = m_input[irqline];
	// The vector is read before the line is touched, so the acknowledge returns the one belonging
	// to the interrupt being taken.
	const int vector = line.m_curvector;
	// A held line lasts until it is acknowledged. It is cleared directly, not through the event
	// queue, so the device sees it low at once and does not take the same interrupt again.
	if (line.m_curstate == HOLD_LINE)
	{
		execute_set_input(irqline, CLEAR_LINE);
		line.m_curstate = CLEAR_LINE;
	}
	// A driver callback replaces the line's vector, but only after the held line has been
	// released.
	if (!m_driver_irq.isnull())
		return m_driver_irq(device(), irqline);
	return vector;
}

int device_execute_interface::standard_irq_callback_member(device_t &device, int irqline)
{
	return device.execute().standard_irq_callback(irqline);
}

void device_execute_interface::pulse_input_line(int irqline, const attotime &duration)
{
	if (!line_valid(irqline, "pulse_input_line"))
		return;
	if (duration == attotime::zero)
	{
		// With no width, assert and clear are queued back to back and applied in one pass. Only a
		// line that reacts to the edge would notice, hence the fatal error for others. The reset
		// line is exempt because its clear performs the reset.
		if (irqline != INPUT_LINE_RESET && !input_edge_triggered(irqline))
			throw emu_fatalerror("device '%s': zero-width pulse is not allowed for input line %d\n", device().tag(), irqline);
		set_input_line(irqline, ASSERT_LINE);
		set_input_line(irqline, CLEAR_LINE);
	}
	else
	{
		set_input_line(irqline, ASSERT_LINE);
		// The pulse is measured from this device's local time, while the timer delay is relative
		// to the scheduler's time. If the device is 5 us ahead, a 10 us pulse needs a delay of 15
		// us.
		const attotime target = local_time() + duration;
		m_scheduler->timer_set(target - m_scheduler->time(), &device_execute_interface::irq_pulse_clear,
				"device_execute_interface::irq_pulse_clear", irqline, this);
	}
}

void device_execute_interface::irq_pulse_clear(void *ptr, std::int32_t param)
{
	static_cast<device_execute_interface *>(ptr)->set_input_line(param, CLEAR_LINE);
}

void device_execute_interface::trigger_periodic_interrupt(void *ptr, std::int32_t)
{
	device_execute_interface &intf = *static_cast<device_execute_interface *>(ptr);
	if (!(intf.m_nextsuspend & INTERRUPT_BLOCKING_REASONS) && !intf.m_timed_interrupt.isnull())
		intf.m_timed_interrupt(intf.device());
}

void device_execute_interface::timed_trigger_callback(void *ptr, std::int32_t param)
{
	static_cast<device_execute_interface *>(ptr)->trigger(param);
}

void device_execute_interface::on_vblank(screen_device &, bool vblank_state)
{
	// Only the start of the blanking period raises the interrupt; the call for its end is ignored.
	if (!vblank_state)
		return;
	if (!(m_nextsuspend & INTERRUPT_BLOCKING_REASONS) && !m_vblank_interrupt.isnull())
		m_vblank_interrupt(device());
}

// The caller must have checked that m_vblank_interrupt_screen is not null, since the tag is
// dereferenced at once. For a device with an owner, "^screen" and "screen" both look up "screen"
// below that owner.
device_t *device_execute_interface::find_vblank_screen(const device_t &dev) const
{
	// the screen is a sibling; a device without owner takes an absolute tag only
	const char *tag = m_vblank_interrupt_screen;
	if (!*tag)
		return const_cast<device_t *>(&dev);
	if (*tag == '^')
		++tag;
	if (dev.owner())
		return dev.owner()->subdevice(tag);
	return (*tag == ':') ? dev.subdevice(tag) : nullptr;
}

// default overridables
std::uint64_t device_execute_interface::execute_clocks_to_cycles(std::uint64_t clocks) const noexcept { return clocks; }
// This must stay the inverse of execute_clocks_to_cycles. A device that divides its clock by 4
// overrides both: one divides by 4, the other multiplies by 4. Otherwise local time drifts from
// the cycle count.
std::uint64_t device_execute_interface::execute_cycles_to_clocks(std::uint64_t cycles) const noexcept { return cycles; }
std::uint32_t device_execute_interface::execute_min_cycles() const noexcept { return 1; }
std::uint32_t device_execute_interface::execute_max_cycles() const noexcept { return 1; }
std::uint32_t device_execute_interface::execute_input_lines() const noexcept { return 0; }
std::uint32_t device_execute_interface::execute_default_irq_vector(int) const noexcept { return 0; }
// With this default, a zero-width pulse on any line but reset is a fatal error; a device with
// edge-triggered lines overrides it.
bool device_execute_interface::execute_input_edge_triggered(int) const noexcept { return false; }
void device_execute_interface::execute_burn(int) {}
void device_execute_interface::execute_set_input(int, int) {}

// Problems are printed and checking goes on, so one run can report both a VBLANK and a timed
// interrupt mistake.
void device_execute_interface::interface_validity_check(validity_checker &) const
{
	if (!m_vblank_interrupt.isnull())
	{
		bool screen_present = false;
		for (device_t &dev : device_enumerator(device().mconfig().root_device()))
			if (dynamic_cast<screen_device *>(&dev))
				screen_present = true;
		if (!screen_present)
			osd_printf_error("VBLANK interrupt specified, but the driver is screenless\n");
		else if (m_vblank_interrupt_screen && !find_vblank_screen(device()))
			osd_printf_error("VBLANK interrupt references a nonexistent screen tag '%s'\n", m_vblank_interrupt_screen);
	}

	if (!m_timed_interrupt.isnull() && m_timed_interrupt_period == attotime::zero)
		osd_printf_error("Timed interrupt handler specified with 0 period\n");
	else if (m_timed_interrupt.isnull() && m_timed_interrupt_period != attotime::zero)
		osd_printf_error("No timer interrupt handler specified, but has a non-0 period given\n");
}

void device_execute_interface::interface_pre_start()
{
	m_scheduler = &device().machine().scheduler();

	m_vblank_interrupt.resolve();
	m_timed_interrupt.resolve();
	m_driver_irq.resolve();

	int index = 0;
	bool found = false;
	for (device_t &dev : device_enumerator(device().mconfig().root_device()))
	{
		if (&dev == &device())
		{
			found = true;
			break;
		}
		++index;
	}
	// The device's position in the tree gives each device its own interrupt trigger id: the third
	// one enumerated gets TRIGGER_INT + 2. Changing the enumeration order changes the ids.
	m_inttrigger = TRIGGER_INT + (found ? index : -1);

	m_suspend = SUSPEND_REASON_RESET;

	if (m_timed_interrupt_period != attotime::zero)
		m_timedint_timer = m_scheduler->timer_alloc(&device_execute_interface::trigger_periodic_interrupt,
				"device_execute_interface::trigger_periodic_interrupt", this);
}

void device_execute_interface::interface_post_start()
{
	// The device's own start must have set the cycle counter pointer by now, because the timing
	// methods read through it while the device runs.
	if (!m_icountptr)
		throw emu_fatalerror("m_icountptr never initialized!");

	device().save_item(NAME(m_suspend));
	device().save_item(NAME(m_nextsuspend));
	device().save_item(NAME(m_eatcycles));
	device().save_item(NAME(m_nexteatcycles));
	device().save_item(NAME(m_trigger));
	device().save_item(NAME(m_totalcycles));
	device().save_item(NAME(m_localtime));

	// the lines' fields are saved as arrays striding over the records
	save_manager &save = device().machine().save();
	const std::uint32_t stride = std::uint32_t(sizeof(device_input));
	save.save_memory(&device(), device().shortname(), device().tag(), 0, "m_input.m_stored_vector",
			&m_input[0].m_stored_vector, sizeof(std::int32_t), 1, MAX_INPUT_LINES, stride);
	save.save_memory(&device(), device().shortname(), device().tag(), 0, "m_input.m_curvector",
			&m_input[0].m_curvector, sizeof(std::int32_t), 1, MAX_INPUT_LINES, stride);
	save.save_memory(&device(), device().shortname(), device().tag(), 0, "m_input.m_curstate",
			&m_input[0].m_curstate, sizeof(std::uint8_t), 1, MAX_INPUT_LINES, stride);

	for (int line = 0; line < MAX_INPUT_LINES; line++)
		m_input[line].start(*this, line);
}

void device_execute_interface::interface_pre_reset()
{
	m_totalcycles = 0;
}

void device_execute_interface::interface_post_reset()
{
	for (device_input &line : m_input)
		line.reset();

	if (m_vblank_interrupt_screen)
	{
		// The cast of a null result is null too, so a tag that finds nothing, or a device that is
		// not a screen, leaves the VBLANK callback unregistered.
		screen_device *const screen = dynamic_cast<screen_device *>(find_vblank_screen(device()));
		if (screen)
			screen->register_vblank_callback(vblank_state_delegate(&device_execute_interface::on_vblank, this));
	}

	// The first timed interrupt comes one full period after the reset, then repeats at that
	// period.
	if (m_timed_interrupt_period != attotime::zero && m_timedint_timer)
		m_timedint_timer->adjust(m_timed_interrupt_period, 0, m_timed_interrupt_period);
}

void device_execute_interface::interface_clock_changed()
{
	// A stopped clock has no cycle length, so the rates of the last running clock are kept and a
	// division by zero is avoided.
	if (device().clock() == 0)
		return;

	m_cycles_per_second = std::uint32_t(execute_clocks_to_cycles(device().clock()));
	if (m_cycles_per_second == 0)
		return;
	m_attoseconds_per_cycle = attoseconds_t(std::uint64_t(ATTOSECONDS_PER_SECOND) / m_cycles_per_second);

	// keep the divisor below 2^31 so cycle conversion needs no wide division
	m_divshift = 0;
	std::uint64_t value = std::uint64_t(m_attoseconds_per_cycle);
	// At 1 MHz the cycle is 10^12 attoseconds; nine halvings bring it to 1953125000, below 2^31,
	// so m_divshift is 9. The bits shifted out are lost, so the divisor is approximate for some
	// clocks.
	while (value >= (std::uint64_t(1) << 31))
	{
		value >>= 1;
		m_divshift++;
	}
	m_divisor = std::uint32_t(value);

	// There is no scheduler before interface_pre_start, and the clock may be set earlier than
	// that.
	if (m_scheduler)
		m_scheduler->compute_perfect_interleave();
}


// input lines

void device_execute_interface::device_input::start(device_execute_interface &execute, int linenum)
{
	m_execute = &execute;
	m_linenum = linenum;
	reset();
}

void device_execute_interface::device_input::reset()
{
	// Only the vectors return to the device's default. The current state and queued events are
	// left alone, so a line that is still asserted stays so across a reset.
	m_curvector = m_stored_vector = std::int32_t(m_execute->default_irq_vector(m_linenum));
}

void device_execute_interface::device_input::set_state_synced(int state, int vector)
{
	int event_index = m_qindex++;
	if (event_index >= QUEUE_SIZE)
	{
		// apply the full queue now and start a new one with this event
		m_qindex--;
		// m_qindex is back at QUEUE_SIZE here, which keeps the loop inside m_queue.
		empty_event_queue();
		event_index = 0;
		m_qindex = 1;
		m_execute->device().logerror("Exceeded pending input line event queue on device '%s'!\n", m_execute->device().tag());
	}

	// The stored vector is resolved when the event is queued, so changing it afterwards does not
	// alter this event.
	if (vector == USE_STORED_VECTOR)
		vector = m_stored_vector;

	// The low byte holds the state and the upper 24 bits the vector: vector 0x41 with state 1
	// becomes 0x4101. Only vectors that fit in 24 signed bits survive; the signed shift on reading
	// restores negative ones.
	m_queue[event_index] = std::int32_t(std::uint32_t(vector) << 8) | (state & 0xff);

	// Only the first event of a batch schedules a flush; later ones wait in the queue and are
	// applied by the same callback, in order.
	if (event_index == 0)
		m_execute->m_scheduler->synchronize(&device_input::empty_event_queue,
				"device_execute_interface::device_input::empty_event_queue", 0, this);
}

void device_execute_interface::device_input::empty_event_queue(void *ptr, std::int32_t)
{
	static_cast<device_input *>(ptr)->empty_event_queue();
}

void device_execute_interface::device_input::empty_event_queue()
{
	device_execute_interface &exec = *m_execute;
	// The bound is read anew each round. An event queued on this line by a handler during the loop
	// gets a nonzero index and schedules no flush, so this pass has to pick it up.
	for (int curevent = 0; curevent < m_qindex; curevent++)
	{
		const std::int32_t input_event = m_queue[curevent];
		const std::uint8_t previous = m_curstate;
		m_curstate = std::uint8_t(input_event & 0xff);
		m_curvector = input_event >> 8;

		// The halt line only records its state; the device is not told and no trigger fires.
		if (m_linenum == INPUT_LINE_HALT)
			continue;

		if (m_linenum == INPUT_LINE_RESET)
		{
			// the clear ends a reset: held by the start, or by an assert (a pulse)
			if (m_curstate != ASSERT_LINE && ((exec.m_nextsuspend & SUSPEND_REASON_RESET) || previous == ASSERT_LINE))
				exec.device().reset();
			continue;
		}

		switch (m_curstate)
		{
		// The device sees a held line as an asserted one. The difference lives in m_curstate,
		// which the acknowledge callbacks test to release it.
		case HOLD_LINE:
		case ASSERT_LINE:
			exec.execute_set_input(m_linenum, ASSERT_LINE);
			break;
		case CLEAR_LINE:
			exec.execute_set_input(m_linenum, CLEAR_LINE);
			break;
		default:
			exec.device().logerror("empty_event_queue device '%s', line %d, unknown state %d\n", exec.device().tag(), m_linenum, m_curstate);
			break;
		}

		// The trigger also ends the slice if this device is running, so the interrupt is noticed
		// without waiting for the remaining cycles.
		if (m_curstate != CLEAR_LINE)
			exec.trigger(exec.m_inttrigger);
	}
	m_qindex = 0;
}

// Acknowledges like standard_irq_callback, but for this line alone and without consulting the
// driver's callback.
int device_execute_interface::device_input::default_irq_callback()
{
	const int vector = m_curvector;
	if (m_curstate == HOLD_LINE)
	{
		m_execute->execute_set_input(m_linenum, CLEAR_LINE);
		m_curstate = CLEAR_LINE;
	}
	return vector;
}
