// Batch runner of the differential check: assembler and linker, the core on
// a flat bus, the reference under qemu-user, and the comparison.
#include "devices/cpu/m68k/diff/diff_run.h"

#include "devices/cpu/m68k/m68k_test_machine.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Turns a batch of cases into two streams of report blocks and compares them block by block.
// run_batch writes the source and linker script, starts the tools through spawn, and load_elf
// flattens the linked file into an image. run_core executes that image on flat_bus, whose
// system_call gathers the program's write calls into a byte vector, while the reference runs the
// same ELF file with its stdout sent to a file. Blocks are paired by position, so both streams
// must keep the order of the cases, and the number inside a block confirms the pairing.
extern char **environ;

namespace m68kdiff {

namespace {

// Flat bus for the batch image: RAM from 0 to image_limit, the vectors and
// a small supervisor side below the image, a mailbox for the system calls.
constexpr std::uint32_t ssp_top = 0x4000;
constexpr std::uint32_t startup = 0x1000;
constexpr std::uint32_t trap0_handler = 0x1100;
// The last stub starts at 0x1200 + 12 * 63 = 0x14f4, well below ssp_top. load_elf refuses segments
// below ssp_top, so the linked program cannot overlap the vectors, the handlers or the supervisor
// stack.
constexpr std::uint32_t fault_stubs = 0x1200; // 12 bytes per vector
// Lies above image_limit, so read and write get to it after their RAM test has failed.
constexpr std::uint32_t mailbox = 0x00f00000; // +0 system call (D0 written), +4 fault vector
constexpr unsigned vectors = 64;

// The bus keeps a pointer to this object and m_cases is a reference, so the object must stay where
// it was built and the case vector must outlive it.
class flat_bus
{
public:
	flat_bus(const std::vector<std::uint8_t> &image, std::uint32_t entry, const std::vector<test_case> &cases)
		: ram(image), m_cases(cases)
	{
		// Memory is completed before the reset below, because a 68000 takes its supervisor stack
		// pointer from address 0 and its first PC from address 4.
		ram.resize(image_limit);
		put32(0, ssp_top);
		put32(4, startup);
		// Every other vector reports itself and stops.
		for (std::uint32_t v = 2; v < vectors; v++)
		{
			const std::uint32_t stub = fault_stubs + 12 * v;
			// Vector 32 is TRAP #0, the program's system call. Any other vector leads to its own
			// stub: vector 3, for example, has its entry at 0x0c and its stub at 0x1224.
			put32(4 * v, v == 32 ? trap0_handler : stub);
			// move.w #v,(mailbox+4).l takes 8 bytes and the stop takes 4, which makes up the 12
			// bytes per stub.
			put16(stub, 0x33fc);
			put16(stub + 2, std::uint16_t(v));
			put32(stub + 4, mailbox + 4);
			put16(stub + 8, 0x4e72); // stop #$2700
			put16(stub + 10, 0x2700);
		}
		// The cases must run in user mode: A7 is then the USP, and the SR in the blocks is
		// compared with that of a user-mode emulation. Reset leaves the CPU in supervisor mode,
		// where this privileged move is allowed.
		put16(startup, 0x46fc); // move #0,sr: user mode, no trace
		put16(startup + 2, 0x0000);
		put16(startup + 4, 0x4ef9); // jmp entry
		put32(startup + 6, entry);
		// The move alters the condition codes, but rte restores the SR stacked by the trap, so the
		// program gets its flags back.
		put16(trap0_handler, 0x23c0); // move.l d0,(mailbox).l
		put32(trap0_handler + 2, mailbox);
		put16(trap0_handler + 6, 0x4e73); // rte

		const m68k_bus16 bus{ this, &flat_bus::read, &flat_bus::write, &flat_bus::window, 0xffffffff };
		cpu.configure_buses(bus, bus);
		h.start();
		cpu.reset();
	}

	void put16(std::uint32_t a, std::uint16_t v)
	{
		ram[a] = std::uint8_t(v >> 8);
		ram[a + 1] = std::uint8_t(v);
	}
	void put32(std::uint32_t a, std::uint32_t v)
	{
		put16(a, std::uint16_t(v >> 16));
		put16(a + 2, std::uint16_t(v));
	}

	m68ktest::host h;
	m68ktest::test_cpu &cpu = h.cpu;
	std::vector<std::uint8_t> ram;
	// Bytes of the write system calls in call order, which makes this the counterpart of the
	// reference's stdout.
	std::vector<std::uint8_t> out;
	bool exited = false;
	std::string error;

private:
	// Records the first fault and ends the slice after this instruction.
	void fail(const std::string &e)
	{
		if (error.empty())
			error = e;
		cpu.m_icount = 0;
	}

	// The generator's promise, checked on the core's side: while a case's
	// instruction runs, every access lies in the data area, in the
	// instruction and its prefetch, or at the start of its taken report.
	void check(std::uint32_t address)
	{
		// The PC of the running instruction decides whether a rule applies. Startup, handlers and
		// the shared routines lie outside the range of the cases and are not checked.
		const std::uint32_t pc = cpu.m_ppc;
		if (pc < cases_start || pc >= cases_limit)
			return;
		// The binary search needs the cases in ascending order of insn. It finds the first case
		// whose instruction is at or after pc, and a mere "after" means that pc is in a prologue
		// or tail, which may use other memory.
		const auto it = std::lower_bound(m_cases.begin(), m_cases.end(), pc,
			[](const test_case &c, std::uint32_t a) { return c.insn < a; });
		if (it == m_cases.end() || it->insn != pc)
			return;
		// The 4 bytes added below allow two words of prefetch: a one-word instruction may touch pc
		// up to pc + 5.
		const std::uint32_t len = 2 * std::uint32_t(it->words.size());
		if ((address >= area && address < area + area_size) || (address >= pc && address < pc + len + 4) ||
			(it->taken && address >= it->taken && address < it->taken + 4))
			return;
		char b[160];
		std::snprintf(b, sizeof(b), "case %u (%s) accessed %08x, outside the data area and its own code", it->number,
			it->text.c_str(), address);
		fail(b);
	}

	const std::vector<test_case> &m_cases;

	static std::uint16_t read(void *object, std::uint32_t address, std::uint16_t)
	{
		auto &m = *static_cast<flat_bus *>(object);
		m.check(address);
		if (address < image_limit)
			return std::uint16_t(m.ram[address] << 8 | m.ram[address + 1]);
		// One unsigned comparison covers both sides of the mailbox, since a lower address wraps:
		// 0x40000 - mailbox gives 0xff140000. Reads inside the mailbox give 0 without a fault.
		if (address - mailbox >= 8)
		{
			char b[64];
			std::snprintf(b, sizeof(b), "read outside memory at %08x", address);
			m.fail(b);
		}
		return 0;
	}

	static void write(void *object, std::uint32_t address, std::uint16_t data, std::uint16_t mem_mask)
	{
		auto &m = *static_cast<flat_bus *>(object);
		m.check(address);
		if (address < image_limit)
		{
			// The mask selects the byte lanes: 0xff00 is the even address and 0x00ff the odd one,
			// so a byte write leaves its neighbour alone.
			if (mem_mask & 0xff00)
				m.ram[address] = std::uint8_t(data >> 8);
			if (mem_mask & 0x00ff)
				m.ram[address + 1] = std::uint8_t(data);
			return;
		}
		char b[96];
		// The handler's long write arrives as two words. The one at mailbox makes the call and the
		// one at mailbox + 2 is ignored, so a call is not carried out twice.
		if (address == mailbox)
			m.system_call();
		else if (address == mailbox + 4)
		{
			std::snprintf(b, sizeof(b), "exception, vector %u", data);
			m.fail(b);
			m.exited = true;
		}
		else if (address != mailbox + 2 && address != mailbox + 6)
		{
			std::snprintf(b, sizeof(b), "write outside memory at %08x", address);
			m.fail(b);
		}
	}

	// D0 is written by the TRAP #0 handler; the other registers are as the
	// program left them.
	void system_call()
	{
		// Linux m68k convention: the call number is in D0 and the arguments start at D1. The file
		// descriptor in D1 is not looked at.
		const std::uint32_t *r = cpu.m_regs;
		if (r[0] == 4)
		{
			const std::uint32_t buf = r[2], len = r[3];
			// Compares with the room left instead of adding, because buf + len can wrap: 0x100 +
			// 0xffffffff would give 0xff and pass.
			if (buf >= image_limit || len > image_limit - buf)
				fail("write system call outside memory");
			else
				out.insert(out.end(), ram.begin() + buf, ram.begin() + buf + len);
		}
		else if (r[0] == 1)
			exited = true;
		else
		{
			char b[64];
			std::snprintf(b, sizeof(b), "unknown system call %u", r[0]);
			fail(b);
			exited = true;
		}
	}

	static bool window(void *object, std::uint32_t address, m68k_fetch_window &w)
	{
		auto &m = *static_cast<flat_bus *>(object);
		// Fetches through the window are never checked; the instruction's
		// own words are where the generator put them.
		if (address >= image_limit)
			return false;
		// One window spans the whole RAM. It hands out a raw pointer, so ram must not be resized
		// once the CPU runs.
		w.start = 0;
		w.size = image_limit;
		w.base = m.ram.data();
		return true;
	}
};

// Expects a status from waitpid, not the -1 that spawn returns when a program could not start.
std::string status_text(int status)
{
	char b[64];
	if (WIFEXITED(status))
		std::snprintf(b, sizeof(b), "exit status %d", WEXITSTATUS(status));
	else if (WIFSIGNALED(status))
		std::snprintf(b, sizeof(b), "killed by signal %d", WTERMSIG(status));
	else
		std::snprintf(b, sizeof(b), "wait status %#x", status);
	return b;
}

// Replaces the contents of out. An empty file counts as success; false means that the file could
// not be opened.
bool read_file(const std::string &path, std::vector<std::uint8_t> &out)
{
	std::ifstream f(path, std::ios::binary);
	if (!f)
		return false;
	out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
	return true;
}

std::string read_text(const std::string &path, std::size_t limit = 2000)
{
	std::vector<std::uint8_t> b;
	if (!read_file(path, b))
		return "";
	if (b.size() > limit)
		b.resize(limit);
	return std::string(b.begin(), b.end());
}

// Runs a program with stdout and stderr into files; -1 if it cannot start.
int spawn(const std::vector<std::string> &argv, const std::string &out, const std::string &err)
{
	posix_spawn_file_actions_t fa;
	posix_spawn_file_actions_init(&fa);
	posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
	// O_TRUNC lets successive runs share the same two files without leftovers from the run before.
	posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	std::vector<char *> args;
	for (const std::string &a : argv)
		args.push_back(const_cast<char *>(a.c_str()));
	args.push_back(nullptr);
	pid_t pid;
	// posix_spawn does not search PATH, so the first argument must be the path of the program.
	const int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
	posix_spawn_file_actions_destroy(&fa);
	if (rc != 0)
		return -1;
	int status = 0;
	// A signal may interrupt the wait, which is then repeated so that the child is still reaped.
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			return -1;
	return status;
}

std::uint32_t be32(const std::uint8_t *p)
{
	return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint16_t be16(const std::uint8_t *p)
{
	return std::uint16_t(p[0] << 8 | p[1]);
}

std::string words_text(const std::vector<std::uint16_t> &w)
{
	std::string s;
	char b[8];
	for (std::uint16_t v : w)
	{
		std::snprintf(b, sizeof(b), "%s%04x", s.empty() ? "" : " ", v);
		s += b;
	}
	return s;
}

// Expects block_size readable bytes. The first long holds the case number times 4 plus the path,
// so 21 reads as case 5, path 1.
std::string block_text(const std::uint8_t *p)
{
	std::string s;
	char b[64];
	std::snprintf(b, sizeof(b), "  case %u path %u SR %04x\n", be32(p) >> 2, be32(p) & 3, be16(p + 6));
	s += b;
	for (unsigned i = 0; i < 16; i++)
	{
		std::snprintf(b, sizeof(b), "%s%c%u=%08x", i % 8 ? " " : (i ? "\n  " : "  "), i < 8 ? 'D' : 'A', i & 7, be32(p + 8 + 4 * i));
		s += b;
	}
	s += "\n  data";
	for (unsigned i = 0; i < area_size; i++)
	{
		std::snprintf(b, sizeof(b), "%s%02x", i % 32 ? (i % 4 ? "" : " ") : "\n    ", p[block_header + i]);
		s += b;
	}
	return s;
}

// Differences between two blocks, masked; empty when they agree.
std::string differences(const test_case &c, const std::uint8_t *ours, const std::uint8_t *ref)
{
	std::string d;
	char b[96];
	// run_batch has already matched both case numbers, so a difference here can come only from the
	// two path bits.
	if (be32(ours) != be32(ref))
	{
		std::snprintf(b, sizeof(b), " path(ours %u, reference %u)", be32(ours) & 3, be32(ref) & 3);
		d += b;
	}
	// A ccr_mask of 0x02 gives 0xfffd, which ignores V and compares the rest of SR. The pad word
	// at offset 4 must agree too and is reported under SR.
	const std::uint16_t keep = std::uint16_t(~c.ccr_mask);
	if (((be16(ours + 6) ^ be16(ref + 6)) & keep) || be16(ours + 4) != be16(ref + 4))
	{
		std::snprintf(b, sizeof(b), " SR(ours %04x, reference %04x, ignored bits %02x)", be16(ours + 6), be16(ref + 6), c.ccr_mask);
		d += b;
	}
	for (unsigned i = 0; i < 16; i++)
		if (be32(ours + 8 + 4 * i) != be32(ref + 8 + 4 * i))
		{
			std::snprintf(b, sizeof(b), " %c%u(ours %08x, reference %08x)", i < 8 ? 'D' : 'A', i & 7, be32(ours + 8 + 4 * i), be32(ref + 8 + 4 * i));
			d += b;
		}
	for (unsigned i = 0; i < area_size; i++)
		if (ours[block_header + i] != ref[block_header + i])
		{
			std::snprintf(b, sizeof(b), " data+%u(ours %02x, reference %02x)", i, ours[block_header + i], ref[block_header + i]);
			d += b;
		}
	return d;
}

} // namespace

// Each bound is tested before a subtraction or read that depends on it. On failure, image and
// entry may already have been changed.
bool load_elf(const std::vector<std::uint8_t> &f, std::vector<std::uint8_t> &image, std::uint32_t &entry, std::string &error)
{
	// 52 bytes is the size of a 32-bit ELF header, so the fixed offsets read below are inside the
	// file. Machine 4 is the 68000 family.
	if (f.size() < 52 || std::memcmp(f.data(), "\x7f" "ELF\x01\x02", 6) != 0 || be16(&f[18]) != 4)
	{
		error = "not a big-endian 32-bit m68k ELF file";
		return false;
	}
	entry = be32(&f[24]);
	const std::uint32_t phoff = be32(&f[28]);
	const unsigned phentsize = be16(&f[42]), phnum = be16(&f[44]);
	// The product is formed in 64 bits so that it cannot wrap, and 32 bytes per entry cover the
	// fields read from it.
	if (phentsize < 32 || phoff > f.size() || std::uint64_t(phnum) * phentsize > f.size() - phoff)
	{
		error = "program headers outside the file";
		return false;
	}
	// Zero filling supplies the part of a segment where memsz exceeds filesz.
	image.assign(image_limit, 0);
	bool any = false;
	for (unsigned i = 0; i < phnum; i++)
	{
		const std::uint8_t *p = &f[phoff + i * phentsize];
		if (be32(p) != 1) // PT_LOAD
			continue;
		const std::uint32_t off = be32(p + 4), vaddr = be32(p + 8), filesz = be32(p + 16), memsz = be32(p + 20);
		// filesz <= memsz and memsz <= image_limit - vaddr together keep the copy inside the
		// image.
		if (off > f.size() || filesz > f.size() - off || filesz > memsz || vaddr < ssp_top || vaddr >= image_limit ||
			memsz > image_limit - vaddr)
		{
			error = "a segment lies outside the file or the test memory";
			return false;
		}
		std::copy(f.begin() + off, f.begin() + off + filesz, image.begin() + vaddr);
		any = true;
	}
	if (!any || entry < ssp_top || entry >= image_limit)
	{
		error = "no loadable segment or entry outside memory";
		return false;
	}
	return true;
}

// The caller must pass an empty error, since it is left untouched on success and a text already
// there would hide the cycle cap message. Blocks gathered before a fault are still returned.
std::vector<std::uint8_t> run_core(const std::vector<std::uint8_t> &image, std::uint32_t entry,
	const std::vector<test_case> &cases, std::string &error)
{
	flat_bus m(image, entry, cases);
	// A case takes a few thousand cycles; the cap only stops a runaway.
	const std::uint64_t cap = 20000 * std::uint64_t(cases.size() + 1);
	std::uint64_t used = 0;
	while (!m.exited && m.error.empty() && used < cap)
	{
		// fail zeroes this count to leave execute_run early; the loop condition then sees the
		// error.
		m.cpu.m_icount = 20000;
		m.cpu.execute_run();
		used += 20000;
		if (m.cpu.m_stopped && !m.exited)
		{
			error = "the core stopped";
			break;
		}
	}
	if (!m.error.empty())
		error = m.error;
	else if (!m.exited && error.empty())
		error = "no exit within the cycle cap";
	return m.out;
}

std::string make_work_dir()
{
	const char *t = std::getenv("TMPDIR");
	std::string tmpl = std::string(t && *t ? t : "/tmp") + "/m68k-diff-XXXXXX";
	// mkdtemp replaces the X characters in place and so needs a writable, terminated buffer.
	std::vector<char> buf(tmpl.begin(), tmpl.end());
	buf.push_back(0);
	if (!mkdtemp(buf.data()))
		return "";
	return buf.data();
}

void remove_dir(const std::string &dir)
{
	// The error code overload keeps a failed removal from throwing; the result is ignored.
	std::error_code ec;
	std::filesystem::remove_all(dir, ec);
}

batch_report run_batch(const tools &t, const std::string &dir, const std::vector<test_case> &cases, unsigned max_messages)
{
	batch_report r;
	if (cases.empty())
		return r;
	const std::string first = std::to_string(cases.front().number);
	const std::string src = dir + "/batch.s", obj = dir + "/batch.o", elf = dir + "/batch.elf", lds = dir + "/batch.ld";
	const std::string out = dir + "/out", err = dir + "/err";
	{
		// Both streams are temporaries, closed at the end of their statements, so the files are
		// complete before the assembler and linker read them.
		std::ofstream(src) << batch_source(cases);
		std::ofstream(lds) << linker_script();
	}
	int st = spawn({ t.as, "-m68000", "-o", obj, src }, out, err);
	if (st != 0)
	{
		r.failure = "assembling the batch from case " + first + " failed (" + (st < 0 ? "cannot start " + t.as : status_text(st)) + "): " + read_text(err);
		return r;
	}
	st = spawn({ t.ld, "-T", lds, "--no-warn-rwx-segments", "-o", elf, obj }, out, err);
	if (st != 0)
	{
		r.failure = "linking the batch from case " + first + " failed (" + (st < 0 ? "cannot start " + t.ld : status_text(st)) + "): " + read_text(err);
		return r;
	}
	std::vector<std::uint8_t> file, image;
	std::uint32_t entry = 0;
	std::string error;
	if (!read_file(elf, file) || !load_elf(file, image, entry, error))
	{
		r.failure = "cannot load the linked batch: " + error;
		return r;
	}

	// A core error is not final yet: cases reported before it are still compared, and the text is
	// used at the first missing block.
	const std::vector<std::uint8_t> ours = run_core(image, entry, cases, error);
	const std::string core_error = error;

	st = spawn({ t.qemu, "-cpu", "m68000", elf }, out, err);
	std::vector<std::uint8_t> ref;
	read_file(out, ref);
	std::string ref_error;
	if (st < 0)
		ref_error = "the reference " + t.qemu + " could not start";
	else if (st != 0)
		ref_error = "the reference ended with " + status_text(st) + ": " + read_text(err, 400);

	const std::size_t n = cases.size();
	for (std::size_t i = 0; i < n; i++)
	{
		const test_case &c = cases[i];
		const std::size_t at = i * block_size;
		// The size test comes first and guards the read. With 200-byte blocks, a stream of 410
		// bytes holds cases 0 and 1, while the third needs 600.
		const bool have_ours = ours.size() >= at + block_size && (be32(&ours[at]) >> 2) == c.number;
		const bool have_ref = ref.size() >= at + block_size && (be32(&ref[at]) >> 2) == c.number;
		if (!have_ours || !have_ref)
		{
			// When both sides lack the block, the reference is named.
			std::string who = !have_ref ? "the reference" : "the core";
			std::string why = !have_ref ? (ref_error.empty() ? "it exited early" : ref_error)
				: (core_error.empty() ? "no block" : core_error);
			if (!have_ref && ref.size() >= at + block_size)
				why = "its block is out of order";
			r.failure = who + " gave no block for case " + std::to_string(c.number) + " (" + c.text + ", " + words_text(c.words) +
				"): " + why + "\n initial state:\n" + describe(c.init);
			if (have_ours && !have_ref)
				r.failure += "\n core block:\n" + block_text(&ours[at]);
			return r;
		}
		r.compared++;
		r.taken += (be32(&ref[at]) & 3) == 1;
		const std::string d = differences(c, &ours[at], &ref[at]);
		if (!d.empty())
		{
			r.mismatched++;
			if (r.messages.size() < max_messages)
				r.messages.push_back("case " + std::to_string(c.number) + ": " + c.text + " [" + words_text(c.words) + "]\n" +
					" initial state:\n" + describe(c.init) + "\n core:\n" + block_text(&ours[at]) + "\n reference:\n" +
					block_text(&ref[at]) + "\n differs:" + d);
		}
	}
	// Reached with every block compared, so this catches a run that went wrong afterwards, such as
	// one that never made the exit call.
	if (!core_error.empty())
		r.failure = "the core run ended with an error after all blocks: " + core_error;
	else if (!ref_error.empty())
		r.failure = ref_error;
	return r;
}

} // namespace m68kdiff
