// Validity checks of a configuration.
#ifndef KIRO_EMU_VALIDITY_H
#define KIRO_EMU_VALIDITY_H

#include <string>
#include <vector>

class emu_options;

class validity_checker
{
public:
	explicit validity_checker(emu_options &options, bool quiet = false) : m_options(options), m_quiet(quiet) {}

	emu_options &options() const noexcept { return m_options; }
	bool quiet() const noexcept { return m_quiet; }

	// Tags the configuration names as banks or shares; their rules are
	// checked where the whole system is validated.
	void validate_tag(const char *tag) { m_tags_checked.emplace_back(tag ? tag : ""); }
	const std::vector<std::string> &tags_checked() const noexcept { return m_tags_checked; }

private:
	emu_options &m_options;
	bool m_quiet;
	std::vector<std::string> m_tags_checked;
};

#endif // KIRO_EMU_VALIDITY_H
