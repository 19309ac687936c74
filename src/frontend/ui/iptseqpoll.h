// Waiting for switches to be let go. The poller comes with the input
// menus; until then it never sees a switch.
#ifndef KIRO_FRONTEND_UI_IPTSEQPOLL_H
#define KIRO_FRONTEND_UI_IPTSEQPOLL_H

#include "emu/input/input.h"

class switch_code_poller
{
public:
	explicit switch_code_poller(input_manager &manager) noexcept : m_manager(manager) { }

	void reset() { }
	input_code poll() { return input_code(); }
	input_manager &manager() const noexcept { return m_manager; }

private:
	input_manager &m_manager;
};

#endif // KIRO_FRONTEND_UI_IPTSEQPOLL_H
