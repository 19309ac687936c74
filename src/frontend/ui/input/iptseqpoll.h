// Watching the host inputs for what the user does next: code pollers answer
// the one control newly pressed or moved since their reset, once per
// activation; sequence pollers build a whole input sequence from such codes
// with the editing gestures of the input menus.
#ifndef KIRO_FRONTEND_UI_INPUT_IPTSEQPOLL_H
#define KIRO_FRONTEND_UI_INPUT_IPTSEQPOLL_H

#include "emu/input/input.h"

#include <cstdint>
#include <utility>
#include <vector>

class input_device_item;

class input_code_poller
{
public:
	virtual ~input_code_poller();

	// remembers where every axis stands now and forgets reported switches
	virtual void reset();
	// the next newly active code, or the invalid code
	virtual input_code poll() = 0;

	input_manager &manager() const noexcept { return m_manager; }

protected:
	explicit input_code_poller(input_manager &manager) noexcept;

	// true when the code is to be reported now: active, counted as moved
	// and not reported since it was last let go
	bool code_pressed_once(input_code code, bool moved);
	// the first switch newly pressed, of the keyboards alone or of all
	input_code poll_switches(bool keyboard_only);

	input_manager &m_manager;
	std::vector<std::pair<input_device_item *, std::int32_t>> m_axis_memory;
	std::vector<input_code> m_switch_memory;
};

class switch_code_poller : public input_code_poller
{
public:
	explicit switch_code_poller(input_manager &manager) noexcept;
	input_code poll() override;
};

class keyboard_code_poller : public input_code_poller
{
public:
	explicit keyboard_code_poller(input_manager &manager) noexcept;
	input_code poll() override;
};

class axis_code_poller : public input_code_poller
{
public:
	explicit axis_code_poller(input_manager &manager) noexcept;
	void reset() override;
	input_code poll() override;

private:
	std::vector<bool> m_axis_active;
};

class input_sequence_poller
{
public:
	// the host clock, replaceable for tests
	using tick_source = std::uint64_t (*)();
	static void set_tick_source(tick_source source) noexcept;
	static std::uint64_t ticks();

	virtual ~input_sequence_poller();

	void start();
	// records an alternative to the given sequence
	void start(const input_seq &seq);
	// one step; true once the sequence is finished
	bool poll();

	const input_seq &sequence() const noexcept { return m_sequence; }
	bool modified() const noexcept { return m_modified; }

protected:
	input_sequence_poller() noexcept;

	virtual void do_start() = 0;
	virtual input_code do_poll() = 0;

	input_seq m_sequence;
	std::uint64_t m_last_ticks = 0;
	bool m_modified = false;
};

class switch_sequence_poller : public input_sequence_poller
{
public:
	explicit switch_sequence_poller(input_manager &manager) noexcept;

private:
	void do_start() override;
	input_code do_poll() override;

	switch_code_poller m_code_poller;
};

class axis_sequence_poller : public input_sequence_poller
{
public:
	explicit axis_sequence_poller(input_manager &manager) noexcept;

private:
	void do_start() override;
	input_code do_poll() override;

	axis_code_poller m_code_poller;
};

#endif // KIRO_FRONTEND_UI_INPUT_IPTSEQPOLL_H
