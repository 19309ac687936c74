// The verification verbs: ROM sets of systems and device types, software
// list entries, and the identification of arbitrary files.
#include "frontend/clifront.h"

#include "emu/emu_exception.h"
#include "emu/machine/emuopts.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/media/softlist.h"
#include "emu/media/softlist_dev.h"
#include "frontend/audit.h"
#include "frontend/infoxml.h"
#include "frontend/mediaident.h"
#include "frontend/tmpdevice.h"
#include "host/services/osdcore.h"
#include "util/archive/archive.h"
#include "util/corestr.h"
#include "util/text/vecstream.h"

#include <memory>
#include <set>
#include <string>

// Checks ROM sets and software entries against the files on disk, and identifies loose files. The
// verify verbs walk the drivers, let a media_auditor judge each set and pass the result to
// print_summary, which prints and tallies the verdict; software_verifier wraps this for software
// lists and remembers which ones it has done. Failures end in an emu_fatalerror whose code tells
// the kinds apart. romident works separately, through a media_identifier.
extern const game_driver driver____empty;

namespace {

// Sets reported as found are correct plus incorrect; notfound stays out of that sum.
struct verdicts
{
	unsigned correct = 0;
	unsigned incorrect = 0;
	unsigned notfound = 0;
};

// One verdict line, led by the auditor's problem lines.
void print_summary(const media_auditor &auditor, media_auditor::summary summary, bool record_none_needed,
		const char *name, const char *parent, verdicts &counts, util::ovectorstream &buffer)
{
	if (summary == media_auditor::NOTFOUND)
	{
		counts.notfound++;
		return;
	}
	// Verifyroms asks for systems without ROMs to be recorded, and they count as correct; devices
	// and software without ROMs are dropped uncounted.
	if (summary == media_auditor::NONE_NEEDED && !record_none_needed)
		return;

	// The buffer is reused and keeps older text, so each report is written from position zero and
	// terminated: 20 characters over an earlier 50 would otherwise trail 30 stale ones.
	buffer.clear();
	buffer.seekp(0);
	auditor.summarize(name, &buffer);
	buffer.put('\0');
	osd_printf_info("%s", std::string(&buffer.vec()[0]));

	osd_printf_info("%sset %s ", "rom", name);
	if (parent)
		osd_printf_info("[%s] ", parent);
	switch (summary)
	{
	case media_auditor::CORRECT:
		osd_printf_info("is good\n");
		counts.correct++;
		break;
	case media_auditor::NONE_NEEDED:
	case media_auditor::BEST_AVAILABLE:
		osd_printf_info("is best available\n");
		counts.correct++;
		break;
	default:
		osd_printf_info("is bad\n");
		counts.incorrect++;
		break;
	}
}

// Audits every entry of the lists not audited yet.
class software_verifier
{
public:
	explicit software_verifier(const driver_enumerator &drivlist) : m_auditor(drivlist) { }

	void audit_list(software_list_device &list)
	{
		// Names are stored as copies, because the list device belongs to a configuration the
		// caller lets go of after each driver.
		if (!m_audited.insert(list.list_name()).second)
			return;
		const std::list<software_info> &items = list.get_info();
		if (items.empty())
			return;
		m_lists++;
		for (const software_info &item : items)
		{
			const media_auditor::summary summary = m_auditor.audit_software(list, item, "R");
			const std::string name = list.list_name() + ":" + item.shortname();
			print_summary(m_auditor, summary, false, name.c_str(), nullptr, m_counts, m_buffer);
		}
	}

	// With 10 correct and 2 incorrect sets in 3 lists, the error reports 12 found and 10 OK. The
	// cache is cleared first because the throw leaves at once.
	void finish()
	{
		util::archive_file::cache_clear();
		if (m_counts.incorrect)
			throw emu_fatalerror(EMU_ERR_MISSING_FILES, "%u romsets found in %u software lists, %u were OK.\n",
					m_counts.correct + m_counts.incorrect, m_lists, m_counts.correct);
		osd_printf_info("%u romsets found in %u software lists, %u romsets were OK.\n", m_counts.correct, m_lists, m_counts.correct);
	}

	const verdicts &counts() const noexcept { return m_counts; }
	unsigned lists() const noexcept { return m_lists; }

private:
	media_auditor m_auditor;
	util::ovectorstream m_buffer;
	verdicts m_counts;
	unsigned m_lists = 0;
	std::set<std::string> m_audited;
};

} // anonymous namespace

// Systems are audited first, then device types, into one tally. The second pass is skipped only
// when a single exact name already matched a system.
void cli_frontend::verifyroms(const args_type &args)
{
	const bool wild = args.size() != 1 || core_iswildstr(args[0].c_str());
	std::vector<bool> pattern_matched(args.size(), false);
	unsigned matched = 0;
	// how many patterns take the name; with none, every name counts once
	const auto selects = [&] (const char *name)
	{
		if (args.empty())
		{
			matched++;
			return true;
		}
		// Every pattern is tried even after a hit, since one left unmarked raises an error at the
		// end. With "pac*" and "pacman", the name pacman marks both and adds 2 to matched, which
		// therefore serves only as a zero test.
		bool result = false;
		for (std::size_t i = 0; i < args.size(); i++)
		{
			if (!core_strwildcmp(args[i].c_str(), name))
			{
				pattern_matched[i] = true;
				matched++;
				result = true;
			}
		}
		return result;
	};

	verdicts counts;
	util::ovectorstream buffer;
	driver_enumerator drivlist(m_options);
	media_auditor auditor(drivlist);
	while (drivlist.next())
	{
		const game_driver &driver = drivlist.driver();
		if (!selects(driver.name))
			continue;
		const media_auditor::summary summary = auditor.audit_media("R");
		const int parent = driver_list::find(driver.parent);
		print_summary(auditor, summary, true, driver.name, (parent >= 0) ? driver_list::driver(std::size_t(parent)).name : nullptr, counts, buffer);
		if (!wild)
			break;
	}

	if (wild || !matched)
	{
		std::unique_ptr<machine_config> empty;
		for (const emu::detail::device_type_impl_base &type : emu::detail::device_registrar())
		{
			// The system type test comes first because selects has side effects: a skipped type
			// must not mark a pattern as matched.
			if (info_xml_creator::is_system_type(type) || !selects(type.shortname()))
				continue;
			if (!empty)
				empty = std::make_unique<machine_config>(driver____empty, m_options);
			const temporary_device probe(*empty, type);
			const media_auditor::summary summary = auditor.audit_device(probe.device(), "R");
			print_summary(auditor, summary, false, type.shortname(), nullptr, counts, buffer);
			if (!wild)
				break;
		}
	}

	util::archive_file::cache_clear();

	for (std::size_t i = 0; i < args.size(); i++)
		if (!pattern_matched[i])
			throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "No matching systems found for '%s'", args[i]);

	// Systems without ROMs already count as correct, so "has no roms" is reached only when device
	// types alone matched.
	if (args.size() == 1 && matched && !counts.correct && !counts.incorrect)
	{
		if (counts.notfound)
			throw emu_fatalerror(EMU_ERR_MISSING_FILES, "romset \"%s\" not found!\n", args[0]);
		throw emu_fatalerror(EMU_ERR_MISSING_FILES, "romset \"%s\" has no roms!\n", args[0]);
	}
	if (counts.incorrect)
		throw emu_fatalerror(EMU_ERR_MISSING_FILES, "%u romsets found, %u were OK.\n", counts.correct + counts.incorrect, counts.correct);
	osd_printf_info("%u romsets found, %u were OK.\n", counts.correct, counts.correct);
}

void cli_frontend::verifysoftware(const args_type &args)
{
	const std::string name = args.empty() ? "*" : args[0];
	driver_enumerator drivlist(m_options, name.c_str());
	if (drivlist.count() == 0)
		throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "No matching systems found for '%s'", name);

	software_verifier verifier(drivlist);
	while (drivlist.next())
	{
		// Holding the pointer keeps the configuration and its list devices alive during the audit.
		const std::shared_ptr<machine_config> config = drivlist.config();
		for (software_list_device &list : software_list_device_enumerator(config->root_device()))
			if (list.list_type() == software_list_kind::own)
				verifier.audit_list(list);
	}

	// This path never reaches finish(), so it clears the archive cache itself.
	if (!verifier.counts().correct && !verifier.counts().incorrect)
	{
		util::archive_file::cache_clear();
		throw emu_fatalerror(EMU_ERR_MISSING_FILES, "romset \"%s\" has no software entries defined!\n", name);
	}
	verifier.finish();
}

void cli_frontend::verifysoftlist(const args_type &args)
{
	const std::string pattern = args.empty() ? "*" : args[0];
	driver_enumerator drivlist(m_options);

	software_verifier verifier(drivlist);
	while (drivlist.next())
	{
		const std::shared_ptr<machine_config> config = drivlist.config();
		for (software_list_device &list : software_list_device_enumerator(config->root_device()))
			if (!core_strwildcmp(pattern.c_str(), list.list_name().c_str()))
				verifier.audit_list(list);
	}

	// Lists without entries are not counted, so matching only those ends here too.
	if (!verifier.lists())
	{
		util::archive_file::cache_clear();
		throw emu_fatalerror(EMU_ERR_NO_SUCH_SYSTEM, "No matching software lists found for '%s'", pattern);
	}
	if (!verifier.counts().correct && !verifier.counts().incorrect)
	{
		util::archive_file::cache_clear();
		throw emu_fatalerror(EMU_ERR_MISSING_FILES, "no romsets found for software list \"%s\"!\n", pattern);
	}
	verifier.finish();
}

void cli_frontend::romident(const args_type &args)
{
	// only the hash folders carry over
	emu_options options;
	const char *const hashpath = m_options.value("hashpath");
	options.set_value("hashpath", hashpath ? hashpath : "", 0);

	media_identifier ident(options);
	osd_printf_info("Identifying %s....\n", args[0]);
	ident.identify(args[0]);

	const unsigned total = ident.total(), matches = ident.matches(), nonroms = ident.nonroms();
	// Must precede the next test, where 0 matches of 0 files would pass as success.
	if (total == 0)
		throw emu_fatalerror(EMU_ERR_MISSING_FILES, "No files found.\n");
	if (matches == total)
		return;
	// All real ROMs matched: 7 matches of 10 files with 3 nonroms. With 2 nonroms, the same 7 is a
	// partial match, and its 3 unmatched files include those 2.
	if (matches == total - nonroms)
		throw emu_fatalerror(EMU_ERR_IDENT_NONROMS, "Out of %d files, %d matched, %d are not roms.\n", total, matches, nonroms);
	if (matches)
		throw emu_fatalerror(EMU_ERR_IDENT_PARTIAL, "Out of %d files, %d matched, %d did not match.\n", total, matches, total - matches);
	throw emu_fatalerror(EMU_ERR_IDENT_NONE, "No roms matched.\n");
}
