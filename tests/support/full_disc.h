// A real file system that fills: a small tmpfs mounted at a test's own
// folder, where the machine lets the test mount one (as root). Where it
// does not, mounted() is false and a test takes the host's file interface's
// failures for a full disc instead.
#ifndef KIRO_TESTS_SUPPORT_FULL_DISC_H
#define KIRO_TESTS_SUPPORT_FULL_DISC_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/mount.h>
#include <unistd.h>

class full_disc
{
public:
	// A tmpfs of `bytes` at `folder` (made when missing), with at most
	// `inodes` files and folders where that is not 0.
	full_disc(const std::filesystem::path &folder, std::size_t bytes, std::size_t inodes = 0) : m_folder(folder)
	{
		std::error_code err;
		std::filesystem::create_directories(folder, err);
		if (::geteuid() != 0)
			return;
		std::string options = "size=" + std::to_string(bytes);
		if (inodes)
			options += ",nr_inodes=" + std::to_string(inodes);
		m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
	}
	~full_disc()
	{
		if (m_mounted)
			::umount2(m_folder.c_str(), MNT_DETACH);
	}
	full_disc(const full_disc &) = delete;
	full_disc &operator=(const full_disc &) = delete;

	bool mounted() const { return m_mounted; }
	const std::filesystem::path &folder() const { return m_folder; }

	// Takes every byte left (a file of its own) and, with `inodes`, every
	// file left; what was written before stays.
	void fill(bool inodes = false) const
	{
		if (!m_mounted)
			return;
		{
			std::ofstream out(m_folder / ".filler", std::ios::binary | std::ios::app);
			const std::string block(4096, 'f');
			for (int i = 0; i < 1 << 20 && out.write(block.data(), std::streamsize(block.size())); i++)
				;
		}
		// the last page a block did not fill
		if (FILE *const out = std::fopen((m_folder / ".filler").c_str(), "ab"))
		{
			while (std::fputc('f', out) != EOF && std::fflush(out) == 0)
				;
			std::fclose(out);
		}
		for (int i = 0; inodes && i < 1 << 20; i++)
		{
			std::ofstream one(m_folder / (".inode" + std::to_string(i)));
			if (!one)
				break;
		}
	}
	// Frees what fill() took.
	void empty() const
	{
		std::error_code err;
		std::filesystem::remove(m_folder / ".filler", err);
		for (int i = 0; std::filesystem::remove(m_folder / (".inode" + std::to_string(i)), err); i++)
			;
	}

private:
	std::filesystem::path m_folder;
	bool m_mounted = false;
};

#endif // KIRO_TESTS_SUPPORT_FULL_DISC_H
