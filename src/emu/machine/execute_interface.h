// The mix-in of devices that run code in cycles: clock to cycle conversion,
// the timeslice budget, local time, interrupt callbacks and the input lines
// whose changes wait for the next synchronisation point.
#ifndef KIRO_EMU_MACHINE_EXECUTE_INTERFACE_H
#define KIRO_EMU_MACHINE_EXECUTE_INTERFACE_H

#include "emu/machine/attotime.h"
#include "emu/machine/device.h"
#include "emu/machine/device_delegate.h"

#include <cstdint>

// Gives a device the means to run code in slices measured by a cycle counter that the device
// itself owns. The device supplies execute_run and hands over its counter through set_icountptr;
// the calls that read or change the remaining cycles then work through that pointer, and only
// while the device is executing. Public conversion calls are thin wrappers that forward to
// protected virtuals, so a device adapts its clock ratio in one place. Slice, suspend and time
// fields are public because the scheduler shares them directly.
class device_scheduler;
class emu_timer;
class screen_device;

enum
{
	// line states
	CLEAR_LINE = 0,
	ASSERT_LINE = 1,
	HOLD_LINE = 2
};

enum
{
	// The special lines sit directly above the 64 ordinary ones, 0 to 63, so the highest number is
	// 66 and the count 67. The count also sizes m_input, so another special line needs both a
	// number and a larger count.
	MAX_INPUT_LINES = 64 + 3,
	INPUT_LINE_IRQ0 = 0,
	INPUT_LINE_NMI = 64,
	INPUT_LINE_RESET = 65,
	INPUT_LINE_HALT = 66
};

class device_execute_interface : public device_interface
{
	// the scheduler runs the device and applies its suspend changes
	friend class device_scheduler;

public:
	using interrupt_delegate = emu::device_delegate<void (device_t &)>;
	using irq_acknowledge_delegate = emu::device_delegate<int (device_t &, int)>;

	// the vector that stands for a line's stored vector
	static constexpr int USE_STORED_VECTOR = int(0xff000000);

	// suspend reasons
	static constexpr std::uint32_t SUSPEND_REASON_HALT = 0x0001;
	static constexpr std::uint32_t SUSPEND_REASON_RESET = 0x0002;
	// Each reason is a bit of its own, so several can hold in one mask. The blocking mask 0x53
	// below is 0x40 + 0x10 + 0x02 + 0x01, that is CLOCK, DISABLE, RESET and HALT; SPIN, TRIGGER
	// and TIMESLICE are not in it.
	static constexpr std::uint32_t SUSPEND_REASON_SPIN = 0x0004;
	static constexpr std::uint32_t SUSPEND_REASON_TRIGGER = 0x0008;
	static constexpr std::uint32_t SUSPEND_REASON_DISABLE = 0x0010;
	static constexpr std::uint32_t SUSPEND_REASON_TIMESLICE = 0x0020;
	static constexpr std::uint32_t SUSPEND_REASON_CLOCK = 0x0040;
	static constexpr std::uint32_t SUSPEND_ANY_REASON = ~std::uint32_t(0);
	// reasons that hold back the VBLANK and periodic callbacks
	static constexpr std::uint32_t INTERRUPT_BLOCKING_REASONS = 0x53;

	static constexpr int TRIGGER_INT = -2000;
	static constexpr int TRIGGER_SUSPENDTIME = -4000;

	// One input line: its saved state and the changes waiting for the next
	// synchronisation, in a fixed queue.
	class device_input
	{
	public:
		// Hides the outer constant of the same name. Both must keep one value, since
		// set_input_line passes the outer one while this one is the default of set_state_synced.
		static constexpr int USE_STORED_VECTOR = int(0xff000000);
		static constexpr int QUEUE_SIZE = 32;

		// Entries of m_input are default-constructed, so a line cannot get its owner and number
		// from a constructor and takes them here.
		void start(device_execute_interface &owner, int linenum);
		void reset();
		void set_state_synced(int state, int vector = USE_STORED_VECTOR);
		int default_irq_callback();
		static void empty_event_queue(void *ptr, std::int32_t param);

		int linenum() const noexcept { return m_linenum; }
		int queue_count() const noexcept { return m_qindex; }

		device_execute_interface *m_execute = nullptr;
		int m_linenum = 0;
		std::int32_t m_stored_vector = 0;
		std::int32_t m_curvector = 0;
		std::uint8_t m_curstate = 0;
		std::int32_t m_queue[QUEUE_SIZE] = {};
		// The number of entries in use, as queue_count reports it; an index into m_queue has to
		// stay in 0 to 31.
		std::int32_t m_qindex = 0;

	private:
		void empty_event_queue();
	};

	device_execute_interface(const machine_config &mconfig, device_t &device);
	~device_execute_interface() override;

	// configuration
	template <typename... Params> void set_vblank_int(const char *screen, Params &&... args)
	{
		m_vblank_interrupt.set(std::forward<Params>(args)...);
		// Only the pointer is kept, so the name must outlive its use here; a string literal does.
		m_vblank_interrupt_screen = screen;
	}
	template <typename... Params> void set_periodic_int(const attotime &period, Params &&... args)
	{
		m_timed_interrupt.set(std::forward<Params>(args)...);
		m_timed_interrupt_period = period;
	}
	// Stores the period and nothing else: the callback stays as set, and this call does not touch
	// m_timedint_timer.
	void set_periodic_period(const attotime &period) noexcept { m_timed_interrupt_period = period; }
	template <typename... Params> void set_irq_acknowledge_callback(Params &&... args)
	{
		m_driver_irq.set(std::forward<Params>(args)...);
	}
	void set_vblank_screen(const char *screen) noexcept { m_vblank_interrupt_screen = screen; }

	// conversions and limits
	std::uint64_t clocks_to_cycles(std::uint64_t clocks) const { return execute_clocks_to_cycles(clocks); }
	std::uint64_t cycles_to_clocks(std::uint64_t cycles) const { return execute_cycles_to_clocks(cycles); }
	std::uint32_t min_cycles() const { return execute_min_cycles(); }
	std::uint32_t max_cycles() const { return execute_max_cycles(); }
	// Cycles become clocks first because the device converts time in clocks. If a core's overrides
	// make one cycle four clocks, 100 cycles become 400 clocks and then a time; attotime_to_cycles
	// takes the same steps backwards.
	attotime cycles_to_attotime(std::uint64_t cycles) const { return device().clocks_to_attotime(cycles_to_clocks(cycles)); }
	std::uint64_t attotime_to_cycles(const attotime &duration) const { return clocks_to_cycles(device().attotime_to_clocks(duration)); }
	std::uint32_t input_lines() const { return execute_input_lines(); }
	std::uint32_t default_irq_vector(int linenum) const { return execute_default_irq_vector(linenum); }
	bool input_edge_triggered(int linenum) const { return execute_input_edge_triggered(linenum); }
	attoseconds_t minimum_quantum() const;

	// input lines; numbers outside 0-66 are refused with a log line
	void set_input_line(int linenum, int state) { set_input_line_and_vector(linenum, state, USE_STORED_VECTOR); }
	void set_input_line_vector(int linenum, int vector);
	void set_input_line_and_vector(int linenum, int state, int vector);
	int input_state(int linenum) const;
	void pulse_input_line(int irqline, const attotime &duration);
	device_input *input_line(int linenum);

	// timeslice control
	void suspend(std::uint32_t reason, bool eatcycles);
	void resume(std::uint32_t reason);
	void suspend_until_trigger(int trigid, bool eatcycles);
	void spin_until_time(const attotime &duration);
	void trigger(int trigid);
	void abort_timeslice() noexcept;
	void suspend_resume_changed();
	bool executing() const noexcept;
	// Outside execution the answer is 0, whatever the counter holds.
	int cycles_remaining() const noexcept { return executing() ? *m_icountptr : 0; }
	void eat_cycles(int cycles) noexcept
	{
		// Eating more than is left stops at zero: with 100 cycles left, eating 30 leaves 70 and
		// eating 250 leaves 0. Outside execution the call does nothing.
		if (executing())
			*m_icountptr = (cycles > *m_icountptr) ? 0 : (*m_icountptr - cycles);
	}
	void adjust_icount(int delta) noexcept
	{
		// Unlike eat_cycles this has no floor: 20 cycles left and a delta of -50 give -30. A
		// positive delta lengthens the count.
		if (executing())
			*m_icountptr += delta;
	}

	// time and cycle counts
	attotime local_time() const noexcept;
	std::uint64_t total_cycles() const noexcept;

	// interrupt acknowledge of processor cores
	int standard_irq_callback(int irqline);
	// Static with the device as first argument, which is the signature irq_acknowledge_delegate
	// describes.
	static int standard_irq_callback_member(device_t &device, int irqline);

	// callbacks of the timers and the screen
	static void trigger_periodic_interrupt(void *ptr, std::int32_t param);
	static void timed_trigger_callback(void *ptr, std::int32_t param);
	static void irq_pulse_clear(void *ptr, std::int32_t param);
	void on_vblank(screen_device &screen, bool vblank_state);

	// the scheduler's view; it reads and writes these directly
	device_scheduler *m_scheduler = nullptr;
	device_execute_interface *m_nextexec = nullptr;
	emu_timer *m_timedint_timer = nullptr;
	// Not owned: it points at the device's own counter and is null until set_icountptr is called.
	int *m_icountptr = nullptr;
	int m_cycles_running = 0;
	int m_cycles_stolen = 0;
	std::uint32_t m_suspend = 0;
	std::uint32_t m_nextsuspend = 0;
	std::uint8_t m_eatcycles = 0;
	std::uint8_t m_nexteatcycles = 0;
	std::int32_t m_trigger = 0;
	std::int32_t m_inttrigger = 0;
	std::uint64_t m_totalcycles = 0;
	attotime m_localtime;
	std::uint32_t m_divisor = 0;
	std::uint8_t m_divshift = 0;
	std::uint32_t m_cycles_per_second = 0;
	attoseconds_t m_attoseconds_per_cycle = 0;

	// configuration as set
	const char *vblank_screen() const noexcept { return m_vblank_interrupt_screen; }
	const attotime &periodic_period() const noexcept { return m_timed_interrupt_period; }

protected:
	// Override this and execute_cycles_to_clocks as a pair, or times converted to cycles and back
	// will disagree. Overrides must be noexcept as well.
	virtual std::uint64_t execute_clocks_to_cycles(std::uint64_t clocks) const noexcept;
	virtual std::uint64_t execute_cycles_to_clocks(std::uint64_t cycles) const noexcept;
	virtual std::uint32_t execute_min_cycles() const noexcept;
	virtual std::uint32_t execute_max_cycles() const noexcept;
	virtual std::uint32_t execute_input_lines() const noexcept;
	virtual std::uint32_t execute_default_irq_vector(int linenum) const noexcept;
	virtual bool execute_input_edge_triggered(int linenum) const noexcept;
	// Pure virtual, so a concrete device has to implement it. It is not noexcept, so an exception
	// may leave it.
	virtual void execute_run() = 0;
	virtual void execute_burn(int cycles);
	virtual void execute_set_input(int linenum, int state);

	// Keeps the address, so pass a member that lives as long as the device, not a local, and call
	// this before the device first executes.
	void set_icountptr(int &icount) noexcept { m_icountptr = &icount; }

	void interface_validity_check(validity_checker &valid) const override;
	// A derived class that overrides one of these hooks replaces this version, unless it calls it
	// explicitly.
	void interface_pre_start() override;
	void interface_post_start() override;
	void interface_pre_reset() override;
	void interface_post_reset() override;
	void interface_clock_changed() override;

private:
	friend class device_input;

	bool line_valid(int linenum, const char *operation) const;
	device_t *find_vblank_screen(const device_t &device) const;

	interrupt_delegate m_vblank_interrupt;
	const char *m_vblank_interrupt_screen = nullptr;
	interrupt_delegate m_timed_interrupt;
	attotime m_timed_interrupt_period;
	irq_acknowledge_delegate m_driver_irq;

	// Held in place for the full range of line numbers, however many lines the device reports; -1
	// or 67 would fall outside the array.
	device_input m_input[MAX_INPUT_LINES];

	// One counter shared by all devices, not one each; being 8 bits wide it goes from 255 back to
	// 0.
	static inline std::uint8_t s_spin_counter = 0;
};

using execute_interface_enumerator = device_interface_enumerator<device_execute_interface>;

#endif // KIRO_EMU_MACHINE_EXECUTE_INTERFACE_H
