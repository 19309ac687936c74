// The UI manager starts the process-wide system list build.
#include "frontend/ui/selector/system_list.h"
#include "frontend/ui/ui.h"
#include "frontend/ui_options.h"

#include "frontend/ui/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

class starter : public vorn_ui_manager
{
public:
	using vorn_ui_manager::vorn_ui_manager;
	void start(ui_options &options) { cache_system_list_data(options); }
};

TEST(system_list_start, the_ui_manager_starts_the_shared_build)
{
	uitest::ui_rig rig;
	starter ui(rig.started());
	ui_options options;
	ui::system_list &list = ui::system_list::instance();
	ui.start(options);
	// A repeated start must do no harm: the list still holds four systems once every stage is
	// ready.
	ui.start(options);
	list.wait_available(ui::system_list::READY_ALL);
	EXPECT_EQ(4U, list.sorted().size());
	EXPECT_EQ("CD-i (Revu-Z) (PAL)", list.sorted().front().get().title);
	// The instance is shared by the whole process, so its data is dropped before other tests use
	// it.
	list.reset_cache();
}

} // anonymous namespace
