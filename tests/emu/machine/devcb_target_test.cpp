// Callback targets that live in the running machine: input ports (read and
// write), memory banks and named outputs.
#include "devcb_fixture.h"

#include "emu/input/ioport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace devcb_target_test {

using namespace devtest;

// An owner and the machine whose ports, banks and outputs it binds to.
template <class Callback>
struct machine_rig : callback_fixture<Callback, other_device>
{
	machine_rig() : callback_fixture<Callback, other_device>("other"), machine(this->t.config)
	{
		this->t.root().set_machine(machine);
		this->owner.set_machine(machine);
		this->target.set_machine(machine);
	}

	running_machine machine;
};

template <class Callback>
std::string fatal_text(Callback &cb)
{
	try
	{
		cb.resolve();
	}
	catch (const emu_fatalerror &err)
	{
		return err.what();
	}
	return "(resolved)";
}

TEST(ReadCallbackPort, AppendedPortsOverlapAndOr)
{
	machine_rig<devcb_read8> r;
	ioport_port *const a = r.machine.ioport().port_add(":in0");
	ioport_port *const b = r.machine.ioport().port_add(":other:in1");
	a->live().digital = 0x1201;
	b->live().digital = 0x3480;
	b->live().defvalue = 0x0002;
	r.configure([] (devcb_read8 &cb) {
		cb.bind().set_port(":in0");
		cb.bind().append_port("other:in1");
	});
	EXPECT_EQ(r.check(), std::vector<std::string>{ "Read callback masks FF and FF overlap\n" });
	r.owner.cb.resolve();
	EXPECT_EQ(r.owner.cb(), 0x83);
	a->live().digital = 0x10;
	EXPECT_EQ(r.owner.cb(5, 0), 0x92);   // offset and mask are not used
}

TEST(ReadCallbackPort, TransformAtPortWidth)
{
	machine_rig<devcb_read_line> line;
	line.machine.ioport().port_add(":in0")->live().digital = 0x80000002;
	line.configure([] (devcb_read_line &cb) { cb.bind().set_port("in0").exor(0x80000000U).set_mask(0x80000003U); });
	line.owner.cb.resolve();
	EXPECT_EQ(line.owner.cb(), 2);

	machine_rig<devcb_read64> wide;
	wide.machine.ioport().port_add(":in0")->live().digital = 0xffffffff;
	wide.configure([] (devcb_read64 &cb) { cb.bind().set_port("in0").exor(0xff00000000ULL); });
	wide.owner.cb.resolve();
	EXPECT_EQ(wide.owner.cb(), 0xffffffffffULL);
}

TEST(ReadCallbackPort, MissingPortIsFatalOnlyAtResolution)
{
	machine_rig<devcb_read8> r;
	r.configure([] (devcb_read8 &cb) {
		cb.bind().set_constant(1).set_mask(0x0f);
		cb.bind().append_port("nothere").set_mask(0xf0);
	});
	EXPECT_TRUE(r.check().empty());
	EXPECT_EQ(fatal_text(r.owner.cb), "Read callback bound to non-existent I/O port nothere of device : (Test Root)\n");
	EXPECT_EQ(r.owner.cb.function_count(), 1U);
}

template <class Callback>
class WritePortWidths : public testing::Test
{
};

using write_widths = testing::Types<devcb_write8, devcb_write16, devcb_write32, devcb_write64, devcb_write_line>;
TYPED_TEST_SUITE(WritePortWidths, write_widths);

TYPED_TEST(WritePortWidths, PortOutputIsReplacedWhole)
{
	using input_type = typename TypeParam::input_type;
	using mask_t = typename TypeParam::mask_t;
	machine_rig<TypeParam> r;
	ioport_port *const port = r.machine.ioport().port_add(":other:out");
	port->write(0xa5a5a5a5);
	r.configure([] (TypeParam &cb) { cb.bind().set_ioport("other:out"); });
	EXPECT_TRUE(r.check().empty());
	r.owner.cb.resolve();
	r.owner.cb(3, input_type(~mask_t(0)), mask_t(0));
	// the default mask keeps the width; bits above it are cleared, 64 bits give the low half
	const std::uint32_t expected = std::uint32_t(std::uint64_t(mask_t(TypeParam::default_mask)));
	EXPECT_EQ(port->output_value(), expected);
	r.owner.cb(input_type(0));
	EXPECT_EQ(port->output_value(), 0U);
}

TEST(WriteCallbackPort, TransformAndHighHalf)
{
	machine_rig<devcb_write64> r;
	ioport_port *const port = r.machine.ioport().port_add(":out");
	r.configure([] (devcb_write64 &cb) { cb.bind().set_ioport(":out").exor(0x00000001'0000000fULL); });
	r.owner.cb.resolve();
	r.owner.cb(0x12345678'000000f0ULL);
	EXPECT_EQ(port->output_value(), 0x000000ffU);
}

TEST(WriteCallbackPort, MissingPortIsFatalOnlyAtResolution)
{
	machine_rig<devcb_write_line> r;
	r.machine.ioport().port_add(":out");
	{
		machine_config::token tok(r.t.config.begin_configuration(r.target));
		r.owner.cb.bind().set_ioport("^out");
		r.owner.cb.bind().append().set_ioport("nothere");
	}
	EXPECT_TRUE(r.check().empty());
	EXPECT_EQ(fatal_text(r.owner.cb), "Write callback bound to non-existent I/O port nothere of device :other (Test Device)\n");
	EXPECT_EQ(r.owner.cb.function_count(), 1U);
}

TYPED_TEST(WritePortWidths, BankEntrySelection)
{
	using input_type = typename TypeParam::input_type;
	machine_rig<TypeParam> r;
	std::uint8_t blocks[3][4] = {};
	memory_bank *const bank = r.machine.memory().bank_add(":other:bank");
	for (int i = 0; i < 3; i++)
		bank->configure_entry(i, blocks[i]);
	r.configure([] (TypeParam &cb) { cb.bind().set_membank("other:bank"); });
	EXPECT_TRUE(r.check().empty());
	r.owner.cb.resolve();
	r.owner.cb(input_type(1));
	EXPECT_EQ(bank->entry(), 1);
	EXPECT_EQ(bank->base(), blocks[1]);
	r.owner.cb(7, input_type(0), 0);
	EXPECT_EQ(bank->entry(), 0);
}

TEST(WriteCallbackBank, EntriesOutOfRangeAreTheBanksToReject)
{
	machine_rig<devcb_write32> r;
	std::uint8_t block[4] = {};
	memory_bank *const full = r.machine.memory().bank_add(":full");
	full->configure_entry(0, block);
	r.configure([] (devcb_write32 &cb) { cb.bind().set_membank(":full"); });
	r.owner.cb.resolve();
	const auto fatal_of_write = [&r] (std::uint32_t value) -> std::string {
		try
		{
			r.owner.cb(value);
		}
		catch (const emu_fatalerror &err)
		{
			return err.what();
		}
		return "(written)";
	};
	EXPECT_EQ(fatal_of_write(0x80000000U), "memory_bank::set_entry called with out-of-range entry -2147483648");
	EXPECT_EQ(fatal_of_write(0xffffffffU), "memory_bank::set_entry called with out-of-range entry -1");

	// all ones is entry -1, which an empty bank ignores
	machine_rig<devcb_write32> e;
	memory_bank *const alone = e.machine.memory().bank_add(":alone");
	e.configure([] (devcb_write32 &cb) { cb.bind().set_membank(":alone"); });
	e.owner.cb.resolve();
	e.owner.cb(0xffffffffU);
	EXPECT_EQ(alone->entry(), 0);
	EXPECT_EQ(alone->base(), nullptr);
}

TEST(WriteCallbackBank, HighHalfAndMissingBank)
{
	machine_rig<devcb_write64> r;
	std::uint8_t blocks[2][4] = {};
	memory_bank *const bank = r.machine.memory().bank_add(":bank");
	bank->configure_entry(0, blocks[0]);
	bank->configure_entry(1, blocks[1]);
	r.configure([] (devcb_write64 &cb) { cb.bind().set_membank("bank"); });
	r.owner.cb.resolve();
	r.owner.cb(0xffffffff'00000001ULL);
	EXPECT_EQ(bank->entry(), 1);

	machine_rig<devcb_write_line> m;
	{
		machine_config::token tok(m.t.config.begin_configuration(m.target));
		m.owner.cb.bind().set_membank("^nothere");
	}
	EXPECT_TRUE(m.check().empty());
	EXPECT_EQ(fatal_text(m.owner.cb), "Write callback bound to non-existent memory bank ^nothere of device :other (Test Device)\n");
	EXPECT_EQ(m.owner.cb.function_count(), 0U);
}

struct notice
{
	std::string name;
	std::int32_t value;
	bool operator==(const notice &) const = default;
};

std::ostream &operator<<(std::ostream &os, const notice &n) { return os << n.name << "=" << n.value; }

std::vector<notice> notices;

void note_output(const char *name, std::int32_t value, void *)
{
	notices.push_back({ name, value });
}

template <class Callback>
struct output_rig : machine_rig<Callback>
{
	output_rig()
	{
		// the output manager comes with the machine's start
		EXPECT_EQ(this->machine.run(true), 0);
		notices.clear();
		outputs().set_global_notifier(&note_output, nullptr);
	}
	output_manager &outputs() { return this->machine.output(); }
};

TYPED_TEST(WritePortWidths, OutputNotifiesOnChangeOnly)
{
	using input_type = typename TypeParam::input_type;
	output_rig<TypeParam> r;
	r.configure([] (TypeParam &cb) { cb.bind().set_output("led0"); });
	EXPECT_TRUE(r.check().empty());
	r.owner.cb.resolve();
	ASSERT_NE(r.outputs().find_item("led0"), nullptr);   // made at resolution, silently
	EXPECT_TRUE(notices.empty());
	r.owner.cb(input_type(0));
	EXPECT_TRUE(notices.empty());
	r.owner.cb(input_type(1));
	r.owner.cb(5, input_type(1), 0);
	r.owner.cb(input_type(0));
	EXPECT_EQ(notices, (std::vector<notice>{ { "led0", 1 }, { "led0", 0 } }));
}

TEST(WriteCallbackOutput, ValuesAndSharedItems)
{
	output_rig<devcb_write32> r;
	auto &second = r.t.template add<owner_device<devcb_write32>>(r.t.root(), "second");
	second.set_machine(r.machine);
	r.outputs().find_or_create_item("lamp", 7);
	r.configure([] (devcb_write32 &cb) { cb.bind().set_output("lamp"); });
	{
		machine_config::token tok(r.t.config.begin_configuration(second));
		second.cb.bind().set_output("lamp");
	}
	r.owner.cb.resolve();
	second.cb.resolve();
	// resolution keeps the value the output had
	EXPECT_EQ(r.outputs().get_value("lamp"), 7);
	r.owner.cb(7);
	EXPECT_TRUE(notices.empty());
	r.owner.cb(0xffffffffU);
	second.cb(0xffffffffU);   // the shared item holds -1 already
	second.cb(3);
	EXPECT_EQ(notices, (std::vector<notice>{ { "lamp", -1 }, { "lamp", 3 } }));

	output_rig<devcb_write64> wide;
	wide.configure([] (devcb_write64 &cb) { cb.bind().set_output("wide").exor(0x1'00000001ULL); });
	wide.owner.cb.resolve();
	wide.owner.cb(0xffffffff'80000000ULL);
	EXPECT_EQ(wide.outputs().get_value("wide"), std::int32_t(0x80000001U));

	output_rig<devcb_write_line> line;
	line.configure([] (devcb_write_line &cb) { cb.bind().set_output("flag"); });
	line.owner.cb.resolve();
	line.owner.cb(6);
	EXPECT_EQ(line.outputs().get_value("flag"), 0);
	line.owner.cb(-1);
	EXPECT_EQ(line.outputs().get_value("flag"), 1);
}

TYPED_TEST(WritePortWidths, MovedAndWrappedBuildersRegisterNothing)
{
	output_rig<TypeParam> r;
	ioport_port *const port = r.machine.ioport().port_add(":out");
	memory_bank *const bank = r.machine.memory().bank_add(":bank");
	r.configure([&] (TypeParam &cb) {
		{
			auto builder = cb.bind().set_ioport(":out");
			auto moved = std::move(builder);
			EXPECT_TRUE(builder.is_consumed());
			typename decltype(moved)::wrapped_builder wrapped(std::move(moved));
			EXPECT_TRUE(moved.is_consumed());
			EXPECT_EQ(&wrapped.build(), port);
			EXPECT_TRUE(wrapped.is_built());
		}
		{
			auto builder = cb.bind().set_membank(":bank");
			typename decltype(builder)::wrapped_builder wrapped(std::move(builder));
			EXPECT_EQ(&wrapped.build(), bank);
		}
		{
			auto builder = cb.bind().set_output("lamp");
			typename decltype(builder)::wrapped_builder wrapped(std::move(builder));
			output_manager::output_item *const item = &wrapped.build();   // found or made
			EXPECT_EQ(item, r.outputs().find_item("lamp"));
		}
		EXPECT_EQ(cb.creator_count(), 0U);
		cb.bind().append().set_output("lamp");
		cb.bind().append().set_membank(":bank");
		EXPECT_EQ(cb.creator_count(), 2U);
	});
	EXPECT_EQ(r.owner.cb.creator_count(), 2U);
}

} // namespace devcb_target_test
