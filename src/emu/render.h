// The render manager as the machine's start-up uses it; the render system
// grows it into the targets, containers and layouts.
#ifndef KIRO_EMU_RENDER_H
#define KIRO_EMU_RENDER_H

class running_machine;

class render_manager
{
public:
	explicit render_manager(running_machine &machine) : m_machine(machine) {}

	running_machine &machine() const noexcept { return m_machine; }

	// binds the layout items' outputs once every device has started
	void resolve_tags() { ++m_resolve_tags_calls; }
	int resolve_tags_calls() const noexcept { return m_resolve_tags_calls; }

private:
	running_machine &m_machine;
	int m_resolve_tags_calls = 0;
};

#endif // KIRO_EMU_RENDER_H
