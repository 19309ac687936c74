// The file access of an ordinary user over a folder, made theirs, while it
// lives: the superuser reads and writes any file, so a permission that
// refuses is tried as its user meets it. Only this thread's access changes;
// for any other user nothing changes at all.
#ifndef KIRO_TESTS_SUPPORT_ORDINARY_USER_H
#define KIRO_TESTS_SUPPORT_ORDINARY_USER_H

#include <filesystem>

#include <sys/fsuid.h>
#include <unistd.h>

class as_ordinary_user
{
public:
	explicit as_ordinary_user(const std::filesystem::path &tree) : m_tree(tree), m_root(::geteuid() == 0)
	{
		if (!m_root)
			return;
		owned_by(NOBODY);
		::setfsgid(NOBODY);
		::setfsuid(NOBODY);
	}
	~as_ordinary_user()
	{
		if (!m_root)
			return;
		::setfsuid(0);
		::setfsgid(0);
		owned_by(0);
	}
	as_ordinary_user(const as_ordinary_user &) = delete;
	as_ordinary_user &operator=(const as_ordinary_user &) = delete;

private:
	static constexpr unsigned NOBODY = 65534;
	void owned_by(unsigned id) const
	{
		(void)::lchown(m_tree.c_str(), id, id);
		for (const std::filesystem::directory_entry &e : std::filesystem::recursive_directory_iterator(m_tree))
			(void)::lchown(e.path().c_str(), id, id);
	}
	std::filesystem::path m_tree;
	bool m_root;
};

#endif // KIRO_TESTS_SUPPORT_ORDINARY_USER_H
