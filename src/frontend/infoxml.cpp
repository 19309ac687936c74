// The document frame: head, batches of systems prepared on worker threads
// and written in system order, then the device-type pass.
#include "frontend/infoxml.h"

#include "emu/emu_exception.h"
#include "emu/machine/machine_config.h"
#include "emu/machine/system_list.h"
#include "emu/main.h"
#include "util/corestr.h"
#include "util/task_runner.h"
#include "util/text/strformat.h"
#include "util/xml.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <iterator>
#include <locale>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <system_error>

// Writes an XML listing of systems and device types to a stream. A list of name patterns is turned
// into a filter and passed to the main output(), which groups accepted systems into batches, has
// tasks render each batch into its own string, and copies the strings out from the calling thread.
// Filters, the enumerator and the output stream are touched by the calling thread alone; a batch's
// results pass to it through the batch's ready flag. The head is written late, just before the
// first content, and the closing tag depends on it. Device types met while rendering systems are
// gathered and written last.
extern const game_driver driver____empty;

namespace {

// Fills the DTD placeholder and also names the opening and closing tags, so the three stay in
// agreement.
constexpr const char *XML_ROOT = "vorn";
constexpr const char *XML_TOP = "machine";

// A template: write_head() replaces both placeholders before writing it. The content model of the
// top element is an ordered sequence, so a validating parser rejects children written in another
// order; a new element or attribute in the output needs its declaration here as well.
const char f_dtd_string[] =
	"<!DOCTYPE __XML_ROOT__ [\n"
	"<!ELEMENT __XML_ROOT__ (__XML_TOP__+)>\n"
	"\t<!ATTLIST __XML_ROOT__ build CDATA #IMPLIED>\n"
	"\t<!ATTLIST __XML_ROOT__ debug (yes|no) \"no\">\n"
	"\t<!ATTLIST __XML_ROOT__ vornconfig CDATA #REQUIRED>\n"
	"\t<!ELEMENT __XML_TOP__ (description, year?, manufacturer?, biosset*, rom*, disk*, device_ref*, sample*, chip*, display*, sound?, input?, dipswitch*, configuration*, port*, adjuster*, driver?, feature*, device*, slot*, softwarelist*, ramoption*)>\n"
	"\t\t<!ATTLIST __XML_TOP__ name CDATA #REQUIRED>\n"
	"\t\t<!ATTLIST __XML_TOP__ sourcefile CDATA #IMPLIED>\n"
	"\t\t<!ATTLIST __XML_TOP__ isbios (yes|no) \"no\">\n"
	"\t\t<!ATTLIST __XML_TOP__ isdevice (yes|no) \"no\">\n"
	"\t\t<!ATTLIST __XML_TOP__ ismechanical (yes|no) \"no\">\n"
	"\t\t<!ATTLIST __XML_TOP__ runnable (yes|no) \"yes\">\n"
	"\t\t<!ATTLIST __XML_TOP__ cloneof CDATA #IMPLIED>\n"
	"\t\t<!ATTLIST __XML_TOP__ romof CDATA #IMPLIED>\n"
	"\t\t<!ATTLIST __XML_TOP__ sampleof CDATA #IMPLIED>\n"
	"\t\t<!ELEMENT description (#PCDATA)>\n"
	"\t\t<!ELEMENT year (#PCDATA)>\n"
	"\t\t<!ELEMENT manufacturer (#PCDATA)>\n"
	"\t\t<!ELEMENT biosset EMPTY>\n"
	"\t\t\t<!ATTLIST biosset name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST biosset description CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST biosset default (yes|no) \"no\">\n"
	"\t\t<!ELEMENT rom EMPTY>\n"
	"\t\t\t<!ATTLIST rom name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST rom bios CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST rom size CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST rom crc CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST rom sha1 CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST rom merge CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST rom region CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST rom offset CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST rom status (baddump|nodump|good) \"good\">\n"
	"\t\t\t<!ATTLIST rom optional (yes|no) \"no\">\n"
	"\t\t<!ELEMENT disk EMPTY>\n"
	"\t\t\t<!ATTLIST disk name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST disk sha1 CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST disk merge CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST disk region CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST disk index CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST disk writable (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST disk status (baddump|nodump|good) \"good\">\n"
	"\t\t\t<!ATTLIST disk optional (yes|no) \"no\">\n"
	"\t\t<!ELEMENT device_ref EMPTY>\n"
	"\t\t\t<!ATTLIST device_ref name CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT sample EMPTY>\n"
	"\t\t\t<!ATTLIST sample name CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT chip EMPTY>\n"
	"\t\t\t<!ATTLIST chip name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST chip tag CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST chip type (cpu|audio) #REQUIRED>\n"
	"\t\t\t<!ATTLIST chip clock CDATA #IMPLIED>\n"
	"\t\t<!ELEMENT display EMPTY>\n"
	"\t\t\t<!ATTLIST display tag CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display type (raster|vector|lcd|svg|unknown) #REQUIRED>\n"
	"\t\t\t<!ATTLIST display rotate (0|90|180|270) #IMPLIED>\n"
	"\t\t\t<!ATTLIST display flipx (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST display width CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display height CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display refresh CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST display pixclock CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display htotal CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display hbend CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display hbstart CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display vtotal CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display vbend CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST display vbstart CDATA #IMPLIED>\n"
	"\t\t<!ELEMENT sound EMPTY>\n"
	"\t\t\t<!ATTLIST sound channels CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT condition EMPTY>\n"
	"\t\t\t<!ATTLIST condition tag CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST condition mask CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST condition relation (eq|ne|gt|le|lt|ge) #REQUIRED>\n"
	"\t\t\t<!ATTLIST condition value CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT input (control*)>\n"
	"\t\t\t<!ATTLIST input service (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST input tilt (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST input players CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST input coins CDATA #IMPLIED>\n"
	"\t\t\t<!ELEMENT control EMPTY>\n"
	"\t\t\t\t<!ATTLIST control type CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST control player CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control buttons CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control reqbuttons CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control minimum CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control maximum CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control sensitivity CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control keydelta CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control reverse (yes|no) \"no\">\n"
	"\t\t\t\t<!ATTLIST control ways CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control ways2 CDATA #IMPLIED>\n"
	"\t\t\t\t<!ATTLIST control ways3 CDATA #IMPLIED>\n"
	"\t\t<!ELEMENT dipswitch (condition?, diplocation*, dipvalue*)>\n"
	"\t\t\t<!ATTLIST dipswitch name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST dipswitch tag CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST dipswitch mask CDATA #REQUIRED>\n"
	"\t\t\t<!ELEMENT diplocation EMPTY>\n"
	"\t\t\t\t<!ATTLIST diplocation name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST diplocation number CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST diplocation inverted (yes|no) \"no\">\n"
	"\t\t\t<!ELEMENT dipvalue (condition?)>\n"
	"\t\t\t\t<!ATTLIST dipvalue name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST dipvalue value CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST dipvalue default (yes|no) \"no\">\n"
	"\t\t<!ELEMENT configuration (condition?, conflocation*, confsetting*)>\n"
	"\t\t\t<!ATTLIST configuration name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST configuration tag CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST configuration mask CDATA #REQUIRED>\n"
	"\t\t\t<!ELEMENT conflocation EMPTY>\n"
	"\t\t\t\t<!ATTLIST conflocation name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST conflocation number CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST conflocation inverted (yes|no) \"no\">\n"
	"\t\t\t<!ELEMENT confsetting (condition?)>\n"
	"\t\t\t\t<!ATTLIST confsetting name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST confsetting value CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST confsetting default (yes|no) \"no\">\n"
	"\t\t<!ELEMENT port (analog*)>\n"
	"\t\t\t<!ATTLIST port tag CDATA #REQUIRED>\n"
	"\t\t\t<!ELEMENT analog EMPTY>\n"
	"\t\t\t\t<!ATTLIST analog mask CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT adjuster (condition?)>\n"
	"\t\t\t<!ATTLIST adjuster name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST adjuster default CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT driver EMPTY>\n"
	"\t\t\t<!ATTLIST driver status (good|imperfect|preliminary) #REQUIRED>\n"
	"\t\t\t<!ATTLIST driver emulation (good|imperfect|preliminary) #REQUIRED>\n"
	"\t\t\t<!ATTLIST driver cocktail (good|imperfect|preliminary) #IMPLIED>\n"
	"\t\t\t<!ATTLIST driver savestate (supported|unsupported) #REQUIRED>\n"
	"\t\t\t<!ATTLIST driver requiresartwork (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST driver unofficial (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST driver nosoundhardware (yes|no) \"no\">\n"
	"\t\t\t<!ATTLIST driver incomplete (yes|no) \"no\">\n"
	"\t\t<!ELEMENT feature EMPTY>\n"
	"\t\t\t<!ATTLIST feature type (protection|timing|graphics|palette|sound|capture|camera|microphone|controls|keyboard|mouse|media|disk|printer|tape|punch|drum|rom|comms|lan|wan) #REQUIRED>\n"
	"\t\t\t<!ATTLIST feature status (unemulated|imperfect) #IMPLIED>\n"
	"\t\t\t<!ATTLIST feature overall (unemulated|imperfect) #IMPLIED>\n"
	"\t\t<!ELEMENT device (instance?, extension*)>\n"
	"\t\t\t<!ATTLIST device type CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST device tag CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST device fixed_image CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST device mandatory CDATA #IMPLIED>\n"
	"\t\t\t<!ATTLIST device interface CDATA #IMPLIED>\n"
	"\t\t\t<!ELEMENT instance EMPTY>\n"
	"\t\t\t\t<!ATTLIST instance name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST instance briefname CDATA #REQUIRED>\n"
	"\t\t\t<!ELEMENT extension EMPTY>\n"
	"\t\t\t\t<!ATTLIST extension name CDATA #REQUIRED>\n"
	"\t\t<!ELEMENT slot (slotoption*)>\n"
	"\t\t\t<!ATTLIST slot name CDATA #REQUIRED>\n"
	"\t\t\t<!ELEMENT slotoption EMPTY>\n"
	"\t\t\t\t<!ATTLIST slotoption name CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST slotoption devname CDATA #REQUIRED>\n"
	"\t\t\t\t<!ATTLIST slotoption default (yes|no) \"no\">\n"
	"\t\t<!ELEMENT softwarelist EMPTY>\n"
	"\t\t\t<!ATTLIST softwarelist tag CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST softwarelist name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST softwarelist status (original|compatible) #REQUIRED>\n"
	"\t\t\t<!ATTLIST softwarelist filter CDATA #IMPLIED>\n"
	"\t\t<!ELEMENT ramoption (#PCDATA)>\n"
	"\t\t\t<!ATTLIST ramoption name CDATA #REQUIRED>\n"
	"\t\t\t<!ATTLIST ramoption default CDATA #IMPLIED>\n"
	"]>";

// Rows must stay in ascending order of the enumerator's value, because feature_name() does a
// binary search over them. Each name must also appear in the DTD's list of feature types.
const std::pair<device_feature::type, const char *> f_feature_names[] = {
	{ device_feature::PROTECTION, "protection" },
	{ device_feature::TIMING, "timing" },
	{ device_feature::GRAPHICS, "graphics" },
	{ device_feature::PALETTE, "palette" },
	{ device_feature::SOUND, "sound" },
	{ device_feature::CAPTURE, "capture" },
	{ device_feature::CAMERA, "camera" },
	{ device_feature::MICROPHONE, "microphone" },
	{ device_feature::CONTROLS, "controls" },
	{ device_feature::KEYBOARD, "keyboard" },
	{ device_feature::MOUSE, "mouse" },
	{ device_feature::MEDIA, "media" },
	{ device_feature::DISK, "disk" },
	{ device_feature::PRINTER, "printer" },
	{ device_feature::TAPE, "tape" },
	{ device_feature::PUNCH, "punch" },
	{ device_feature::DRUM, "drum" },
	{ device_feature::ROM, "rom" },
	{ device_feature::COMMS, "comms" },
	{ device_feature::LAN, "lan" },
	{ device_feature::WAN, "wan" },
};

// Replaces in place, left to right. The text searched for must not be empty, as an empty string
// matches at every position and the loop would not end.
void replace_all(std::string &text, std::string_view from, std::string_view to)
{
	// Resumes after the inserted text, so a replacement that contains the search text is not
	// replaced again. Putting "machine" for "__XML_TOP__" at position 10 continues the search at
	// 17.
	for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
		text.replace(pos, from.size(), to);
}

// Keeps numbers free of the user's digit grouping and decimal comma, which would change the
// document from one locale to another. The stream keeps the classic locale afterwards.
void set_classic_locale(std::ostream &out)
{
	out.imbue(std::locale::classic());
	if (out.rdbuf())
		out.rdbuf()->pubimbue(std::locale::classic());
}

// Runs its action on every way out of a scope.
template <typename Action>
class scope_exit
{
public:
	explicit scope_exit(Action action) : m_action(std::move(action)) {}
	// Destructors are noexcept by default, so an action that throws here ends the program.
	~scope_exit() { m_action(); }
	// A copy would run the action a second time.
	scope_exit(const scope_exit &) = delete;
	scope_exit &operator=(const scope_exit &) = delete;
private:
	Action m_action;
};

} // anonymous namespace

// One batch: filled by its task, taken by the writer.
struct info_xml_creator::batch_state
{
	// Indices into driver_list, filled before the task starts and only read by it.
	std::vector<std::size_t> systems;
	// The text, types and error are written by the task without the lock; the writer may read them
	// only after wait() has returned.
	std::string text;
	device_type_set types;
	// Null when the batch succeeded; otherwise the exception to be rethrown on the calling thread.
	std::exception_ptr error;

	std::mutex lock;
	std::condition_variable signal;
	// Set under the lock as the task's last change to the batch's data, which is what makes the
	// other results visible to the writer.
	bool ready = false;

	void wait()
	{
		// The predicate covers both a batch that was finished before the wait began and a spurious
		// wake-up.
		std::unique_lock<std::mutex> guard(lock);
		signal.wait(guard, [this] { return ready; });
	}
};

// Orders by short name rather than by address, so a filtered device pass comes out in the same
// order on each run. Two types with equal short names count as one in the set.
bool info_xml_creator::device_type_compare::operator()(const emu::detail::device_type_impl_base *a, const emu::detail::device_type_impl_base *b) const noexcept
{
	return std::strcmp(a->shortname(), b->shortname()) < 0;
}

// The options argument is not read: configurations are built from the creator's own
// m_lookup_options. The null runner makes output() create one for the length of each call.
info_xml_creator::info_xml_creator(const emu_options &, bool dtd) :
	m_lookup_options(emu_options::option_support::full),
	m_dtd(dtd),
	m_runner(nullptr)
{
}

// Keeps only a pointer to the runner, which must therefore outlive every output() call; output()
// also calls join() on it before it returns.
info_xml_creator::info_xml_creator(const emu_options &, bool dtd, util::task_runner &runner) :
	m_lookup_options(emu_options::option_support::full),
	m_dtd(dtd),
	m_runner(&runner)
{
}

info_xml_creator::~info_xml_creator() = default;

// A system's own type is described by its system element; made a device
// under the empty system it would be configured as the empty system.
bool info_xml_creator::is_system_type(const emu::detail::device_type_impl_base &type)
{
	// Compares addresses, so a different type that shares a system's short name is not taken for
	// it. Each call may walk the whole driver list.
	for (std::size_t i = 0; i < driver_list::total(); i++)
		if (&driver_list::driver(i).type == &type)
			return true;
	return false;
}

// Returns the text with its placeholders still in place; a caller who wants a usable DTD has to
// replace them.
const char *info_xml_creator::dtd_template()
{
	return f_dtd_string;
}

const char *info_xml_creator::feature_name(device_feature::type type)
{
	// The search gives the first row not below the value, which may belong to another feature,
	// hence the equality check. A value without a row of its own gives nullptr.
	const auto found = std::lower_bound(std::begin(f_feature_names), std::end(f_feature_names), type,
			[] (const auto &row, device_feature::type bit) { return row.first < bit; });
	return (found != std::end(f_feature_names) && found->first == type) ? found->second : nullptr;
}

// The flag belongs to the caller's document, so the head can be asked for before each piece of
// content and is written once. An output without content stays empty.
void info_xml_creator::write_head(std::ostream &out, bool &head_written) const
{
	if (head_written)
		return;
	head_written = true;
	// The XML declaration goes with the DTD; without it the document starts at the root tag.
	if (m_dtd)
	{
		std::string dtd(f_dtd_string);
		replace_all(dtd, "__XML_ROOT__", XML_ROOT);
		replace_all(dtd, "__XML_TOP__", XML_TOP);
		out << "<?xml version=\"1.0\"?>\n" << dtd << "\n\n";
	}
	util::stream_format(out, "<%s build=\"%s\" debug=\"no\" vornconfig=\"%d\">\n",
			XML_ROOT, util::xml::normalize_string(emulator_info::get_build_version()), CONFIG_VERSION);
}

void info_xml_creator::output(std::ostream &out, const std::vector<std::string> &patterns)
{
	if (patterns.empty())
	{
		// An empty filter function means everything, which also selects the unfiltered device
		// pass.
		output(out, filter_func(), true);
		return;
	}

	// One flag per pattern, kept across the system pass and the device pass, since a pattern may
	// match in either.
	std::vector<bool> matched(patterns.size(), false);
	std::size_t exact_matches = 0;
	const auto filter = [&] (const char *shortname, bool &done)
	{
		bool result = false;
		for (std::size_t i = 0; i < patterns.size(); i++)
		{
			// The loop does not stop at the first match: one name can satisfy several patterns,
			// and each must be marked or it would be reported as unmatched.
			if (core_strwildcmp(patterns[i].c_str(), shortname) != 0)
				continue;
			result = true;
			if (!matched[i])
			{
				matched[i] = true;
				// Ends the scan early only when every pattern is an exact name and has been found.
				// For "a" and "b" the count reaches 2 of 2; for "a" and "b*" it stops at 1 of 2,
				// so the scan runs on to find further matches of the wildcard.
				if (!core_iswildstr(patterns[i].c_str()) && ++exact_matches == patterns.size())
					done = true;
			}
		}
		return result;
	};
	output(out, filter, true);

	// Checked after the document is written, so with some patterns matched the output is complete
	// before the exception is thrown. Only the first unmatched pattern is named.
	for (std::size_t i = 0; i < patterns.size(); i++)
		if (!matched[i])
			throw emu_fatalerror(5, "No matching machines found for '%s'", patterns[i]);
}

void info_xml_creator::output(std::ostream &out, const filter_func &filter, bool include_devices)
{
	set_classic_locale(out);

	driver_enumerator drivlist(m_lookup_options);
	drivlist.include_all();
	// The empty system is asked for by name; a negative result means the list has none.
	const int empty = driver_list::find("___empty");
	if (empty >= 0)
		drivlist.include(std::size_t(empty));

	bool head_written = false;
	bool done = false;
	std::unique_ptr<device_type_set> collection;
	// Needed only to narrow the device pass. Without a filter it stays null, and output_devices()
	// takes that to mean all types.
	if (include_devices && filter)
		collection = std::make_unique<device_type_set>();

	// a runner of our own unless one was handed in
	std::unique_ptr<util::thread_task_runner> own_runner;
	util::task_runner *runner = m_runner;
	if (!runner)
	{
		own_runner = std::make_unique<util::thread_task_runner>();
		runner = own_runner.get();
	}

	const unsigned threads = runner->concurrency();
	// Two limits: batches being rendered, and batches held including finished ones not yet
	// written. With a concurrency of 8 they are 18 and 38, so one slow batch at the front cannot
	// let finished text pile up without bound.
	const unsigned max_running = threads + 10;
	const unsigned max_held = threads + 30;

	bool enumeration_finished = false;
	// Tasks hold a reference to this counter. It is declared before the scope guard below, so the
	// guard's join() runs while the counter still exists.
	std::atomic<unsigned> running(0);
	// Ownership is shared with the task, so a batch dropped from the queue by an exception stays
	// alive until its task has ended.
	std::deque<std::shared_ptr<batch_state>> queue;

	// no task may outlive the call, also when a batch's failure leaves it
	const scope_exit wait_tasks([runner] { runner->join(); });

	while (true)
	{
		// Tops up the work before each write. When either limit is reached, control falls through
		// to writing the oldest batch, which makes room.
		while (!enumeration_finished && !done && running.load() < max_running && queue.size() < max_held)
		{
			auto batch = std::make_shared<batch_state>();
			while (batch->systems.size() < BATCH_SIZE)
			{
				if (!drivlist.next())
				{
					enumeration_finished = true;
					break;
				}
				if (done)
					break;
				const std::size_t index = std::size_t(drivlist.current());
				// The filter runs here and not in the task, so it needs no locking. It may accept
				// a system and set done in the same call; that system is still pushed.
				if (!filter || filter(driver_list::driver(index).name, done))
					batch->systems.push_back(index);
				if (done)
					break;
			}
			// Nothing was left to accept, so no task is started for an empty batch.
			if (batch->systems.empty())
				break;

			// Counted before the start: a quick task could otherwise decrement first and wrap the
			// unsigned counter below zero.
			running++;
			const bool collect = include_devices;
			emu_options &options = m_lookup_options;
			const bool started = runner->start([batch, collect, &options, &running] ()
			{
				// Exceptions are stored for the writer, so that they surface on the calling thread
				// and in system order.
				try
				{
					std::ostringstream text;
					set_classic_locale(text);
					for (std::size_t index : batch->systems)
					{
						const game_driver &driver = driver_list::driver(index);
						machine_config config(driver, options);
						infoxml::output_system(text, driver, config, collect ? &batch->types : nullptr);
					}
					// Reached only when all the batch's systems were rendered, so a failing batch
					// contributes no partial text.
					batch->text = std::move(text).str();
				}
				catch (...)
				{
					batch->error = std::current_exception();
				}
				// Done before ready is set, so once the writer returns from wait() this batch no
				// longer counts against the running limit.
				running--;
				{
					std::lock_guard<std::mutex> guard(batch->lock);
					batch->ready = true;
				}
				// The writer may already have dropped its pointer by now; the one captured by the
				// task keeps the condition variable alive.
				batch->signal.notify_all();
			});
			if (!started)
			{
				// The task that would have decremented the counter never ran. The throw then
				// passes the scope guard, which waits for the batches already started.
				running--;
				throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "cannot start a listing thread");
			}
			queue.push_back(std::move(batch));
			if (m_launch_hook)
				m_launch_hook(running.load(), unsigned(queue.size()));
		}

		if (!queue.empty())
		{
			// Takes the oldest batch and waits for it even if later ones are ready; this is what
			// keeps system order.
			std::shared_ptr<batch_state> batch = std::move(queue.front());
			queue.pop_front();
			batch->wait();
			// Comes before write_head(), so a failure in the first batch leaves the stream without
			// any text. A later failure leaves a document without its closing tag.
			if (batch->error)
				std::rethrow_exception(batch->error);
			write_head(out, head_written);
			out << batch->text;
			if (collection)
				collection->insert(batch->types.begin(), batch->types.end());
		}

		// An empty queue alone is not the end, as the limits may have held back systems still to
		// be enumerated.
		if (queue.empty() && (done || enumeration_finished))
			break;
	}

	// device types whose own names the filter takes
	if (collection && !done)
	{
		for (const emu::detail::device_type_impl_base &type : emu::detail::device_registrar())
		{
			// Tested before the filter is called, so a system's type neither joins the collection
			// nor marks a pattern as matched.
			if (is_system_type(type))
				continue;
			// A type already gathered from a system is not added twice, since the set compares
			// short names.
			if (filter(type.shortname(), done))
				collection->insert(&type);
			if (done)
				break;
		}
	}

	// The collection is null when there is no filter, so the filter must be tested first. A filter
	// that leaves no types adds neither a head nor an empty device pass.
	if (include_devices && (!filter || !collection->empty()))
	{
		write_head(out, head_written);
		output_devices(out, collection.get());
	}

	// No head means nothing was written, and a closing tag would then stand alone.
	if (head_written)
		util::stream_format(out, "</%s>\n", XML_ROOT);
}

void info_xml_creator::output_devices(std::ostream &out, const device_type_set *types)
{
	// One configuration of the empty system serves as host for all the device types in turn.
	machine_config config(driver____empty, m_lookup_options);
	if (types)
	{
		// This order is by short name, while the unfiltered pass below follows the registrar's
		// order.
		for (const emu::detail::device_type_impl_base *type : *types)
			infoxml::output_device(out, config, *type);
	}
	else
	{
		for (const emu::detail::device_type_impl_base &type : emu::detail::device_registrar())
			if (!is_system_type(type))
				infoxml::output_device(out, config, type);
	}
}
