// Named outputs: notification rules, ids, and their place in save states.
#include "emu/state/save_fixture.h"
#include "emu/state/save_machine_fixture.h"

#include "emu/machine/output.h"

#include <gtest/gtest.h>

namespace {

struct call
{
	std::string who;
	std::string name;
	std::int32_t value;
	std::int32_t seen; // the output's value as read from inside the notifier
	bool operator==(const call &) const = default;
};

struct recorder
{
	output_manager *manager = nullptr;
	std::vector<call> calls;
};

struct tagged
{
	recorder *rec;
	const char *who;
};

void note(const char *name, std::int32_t value, void *param)
{
	auto &t = *static_cast<tagged *>(param);
	t.rec->calls.push_back(call{ t.who, name, value, t.rec->manager->get_value(name) });
}

struct output_rig
{
	output_rig() : outputs(machine.machine)
	{
		rec.manager = &outputs;
	}

	void watch_globally()
	{
		outputs.set_global_notifier(note, &global1);
		outputs.set_global_notifier(note, &global2);
	}

	savetest::rig machine;
	output_manager outputs;
	recorder rec;
	tagged global1{ &rec, "g1" }, global2{ &rec, "g2" }, item1{ &rec, "i1" }, item2{ &rec, "i2" };
};

const save_manager::state_entry *find_entry(const save_manager &save, const char *fullname)
{
	for (const auto &e : save.entries())
		if (e.fullname == fullname)
			return &e;
	return nullptr;
}

} // anonymous namespace

TEST(OutputManager, SetValueNotifiesOnlyOnChange)
{
	output_rig r;
	r.watch_globally();

	r.outputs.set_value("led0", 0); // new output: the global notifiers hear of it, even for 0
	EXPECT_EQ(r.rec.calls, (std::vector<call>{ { "g1", "led0", 0, 0 }, { "g2", "led0", 0, 0 } }));
	r.rec.calls.clear();

	r.outputs.set_notifier("led0", note, &r.item1);
	r.outputs.set_notifier("led0", note, &r.item2);
	r.outputs.set_value("led0", 0);
	EXPECT_TRUE(r.rec.calls.empty());

	r.outputs.set_value("led0", 7);
	EXPECT_EQ(r.rec.calls, (std::vector<call>{ { "i1", "led0", 7, 7 }, { "i2", "led0", 7, 7 }, { "g1", "led0", 7, 7 }, { "g2", "led0", 7, 7 } }));
	r.rec.calls.clear();

	// notify calls everyone even without a change; set does not
	output_manager::output_item *item = r.outputs.find_item("led0");
	ASSERT_NE(item, nullptr);
	item->set(7);
	EXPECT_TRUE(r.rec.calls.empty());
	item->notify(7);
	EXPECT_EQ(r.rec.calls.size(), 4u);
}

TEST(OutputManager, IdsNamesAndLookupsThatCreateNothing)
{
	output_rig r;
	r.watch_globally();
	EXPECT_EQ(r.outputs.get_value("missing"), 0);
	EXPECT_EQ(r.outputs.name_to_id("missing"), 0u);
	EXPECT_EQ(r.outputs.find_item("missing"), nullptr);

	output_manager::output_item &first = r.outputs.find_or_create_item("first", 5);
	output_manager::output_item &second = r.outputs.create_new_item("second", -3);
	EXPECT_EQ(first.id(), 12345u);
	EXPECT_EQ(second.id(), 12346u);
	EXPECT_EQ(r.outputs.find_or_create_item("first", 99).get(), 5); // existing value untouched
	EXPECT_EQ(&r.outputs.find_or_create_item("first", 99), &first);
	EXPECT_EQ(r.outputs.name_to_id("second"), 12346u);
	EXPECT_STREQ(r.outputs.id_to_name(12345), "first");
	EXPECT_EQ(r.outputs.id_to_name(0), nullptr);
	EXPECT_EQ(r.outputs.get_value("second"), -3);
	EXPECT_TRUE(r.rec.calls.empty()); // creation calls nobody

	// items keep their addresses while the table grows
	for (int i = 0; i < 1000; i++)
		r.outputs.find_or_create_item("grow" + std::to_string(i), i);
	EXPECT_EQ(r.outputs.find_item("first"), &first);
	EXPECT_EQ(r.outputs.find_item(""), nullptr);
	r.outputs.set_value("", 1); // any text is a name
	EXPECT_EQ(r.outputs.get_value(""), 1);
}

TEST(OutputManager, SavedInNameOrderAndRestoredWithNotifications)
{
	output_rig r;
	for (const char *name : { "b", "ab", "a", "c", "B" })
		r.outputs.find_or_create_item(name, 0);
	r.outputs.set_value("a", 1);
	r.outputs.set_value("ab", 2);
	r.outputs.set_value("b", 3);
	r.outputs.set_value("c", 4);
	r.outputs.set_value("B", 5);
	r.outputs.register_save();
	r.outputs.set_value("late", 11); // not in the state
	r.machine.machine.save().allow_registration(false);

	const save_manager::state_entry *entry = find_entry(r.machine.machine.save(), "output/0/m_save_data");
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->valsize, 4u);
	EXPECT_EQ(entry->valcount, 5u);

	// presave fills the array in name order: B, a, ab, b, c
	r.machine.machine.save().dispatch_presave();
	const auto *values = static_cast<const std::int32_t *>(entry->address);
	EXPECT_EQ(std::vector<std::int32_t>(values, values + 5), (std::vector<std::int32_t>{ 5, 1, 2, 3, 4 }));

	// change two, then load: only those two notify, in name order
	r.outputs.set_value("c", 40);
	r.outputs.set_value("B", 50);
	r.outputs.set_value("late", 12);
	r.watch_globally();
	r.machine.machine.save().dispatch_postload();
	EXPECT_EQ(r.rec.calls, (std::vector<call>{ { "g1", "B", 5, 5 }, { "g2", "B", 5, 5 }, { "g1", "c", 4, 4 }, { "g2", "c", 4, 4 } }));
	EXPECT_EQ(r.outputs.get_value("late"), 12);
}

TEST(OutputManager, NoOutputsRegisterAnEmptyArray)
{
	output_rig r;
	r.outputs.register_save();
	const save_manager::state_entry *entry = find_entry(r.machine.machine.save(), "output/0/m_save_data");
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->valcount, 0u);
	r.machine.machine.save().dispatch_presave();
	r.machine.machine.save().dispatch_postload();
}

TEST(OutputManager, PauseAndResume)
{
	output_rig r;
	r.watch_globally();
	r.outputs.resume(); // before any pause: created with 0, heard by the global notifiers
	EXPECT_EQ(r.rec.calls, (std::vector<call>{ { "g1", "pause", 0, 0 }, { "g2", "pause", 0, 0 } }));
	r.rec.calls.clear();
	r.outputs.pause();
	r.outputs.pause();
	EXPECT_EQ(r.rec.calls, (std::vector<call>{ { "g1", "pause", 1, 1 }, { "g2", "pause", 1, 1 } }));
}

namespace {

int g_global_calls = 0;
void count_call(const char *, std::int32_t, void *) { g_global_calls++; }

} // anonymous namespace

TEST(OutputManager, MachinePauseAndProxies)
{
	savetest::machine_rig r(nullptr, 0);
	ASSERT_TRUE(r.start());
	output_manager &outputs = r.machine->output();
	outputs.set_global_notifier(count_call, nullptr);
	g_global_calls = 0;

	// a proxy to an unknown name creates it with 0 and tells nobody
	output_manager::item_proxy p1, p2;
	p1.resolve(r.t.root(), "lamp");
	p2.resolve(r.t.root(), "lamp");
	ASSERT_TRUE(p1);
	EXPECT_EQ(p1.item(), p2.item());
	EXPECT_EQ(outputs.get_value("lamp"), 0);
	EXPECT_EQ(g_global_calls, 0);
	p1.set(0);
	EXPECT_EQ(g_global_calls, 0);
	p1.set(3);
	EXPECT_EQ(p2.get(), 3);
	EXPECT_EQ(g_global_calls, 1);

	// the first pause of the machine creates "pause" with 1
	g_global_calls = 0;
	EXPECT_EQ(outputs.find_item("pause"), nullptr);
	r.machine->pause();
	EXPECT_EQ(outputs.get_value("pause"), 1);
	EXPECT_EQ(g_global_calls, 1);
	r.machine->resume();
	EXPECT_EQ(outputs.get_value("pause"), 0);
	EXPECT_EQ(g_global_calls, 2);
}
