// Validity checks of a configuration.
#ifndef KIRO_EMU_VALIDITY_H
#define KIRO_EMU_VALIDITY_H

class emu_options;

class validity_checker
{
public:
	explicit validity_checker(emu_options &options, bool quiet = false) : m_options(options), m_quiet(quiet) {}

	emu_options &options() const noexcept { return m_options; }
	bool quiet() const noexcept { return m_quiet; }

private:
	emu_options &m_options;
	bool m_quiet;
};

#endif // KIRO_EMU_VALIDITY_H
