| Assembles the shared macros and stubs, so a fault in them shows at build
| time; the core's own tests check the layout they produce.
	.include "m68k_test.inc"
	TEST_VECTORS start
	.globl	start
start:
	move.l	#EXC_LOG,(EXC_LOG_PTR).l
	CHECKPOINT 1
	moveq	#5,%d0
	CHECK_EQ_L 5, %d0
	CHECK_EQ_W 5, %d0
	CHECK_CCR 0
	EXIT 0
	TEST_STUBS
