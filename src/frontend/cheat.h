// The cheat engine of one running machine. Without the expression engine
// and the cheat files it stays inert whatever "cheat" says.
#ifndef KIRO_FRONTEND_CHEAT_H
#define KIRO_FRONTEND_CHEAT_H

#include "frontend/ui/text.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class running_machine;
class render_container;
class vorn_ui_manager;

// one loaded cheat; the cheat files fill it once they are read
class cheat_entry
{
public:
	virtual ~cheat_entry() = default;
};

class cheat_manager
{
public:
	static constexpr int CHEAT_VERSION = 1;

	explicit cheat_manager(running_machine &machine);
	~cheat_manager();

	running_machine &machine() const noexcept { return m_machine; }
	const std::vector<std::unique_ptr<cheat_entry>> &entries() const noexcept { return m_cheatlist; }
	bool enabled() const noexcept { return !m_disabled; }

	void reload();
	void set_enable(bool enable);
	// draws the output lines over the picture
	void render_text(vorn_ui_manager &ui, render_container &container);

	std::size_t output_line_count() const noexcept { return m_output.size(); }

private:
	// the engine runs only with "cheat" on and the cheat files available
	bool active() const noexcept { return false; }

	running_machine &m_machine;
	std::vector<std::unique_ptr<cheat_entry>> m_cheatlist;
	std::uint64_t m_framecount = 0;
	std::vector<std::string> m_output;
	std::vector<ui::text_layout::text_justify> m_justify;
	std::uint8_t m_numlines = 0;
	std::int8_t m_lastline = 0;
	bool m_disabled = true;
};

#endif // KIRO_FRONTEND_CHEAT_H
