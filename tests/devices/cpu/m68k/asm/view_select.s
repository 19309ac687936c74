| Reads code and data through a memory view, selects another variant with
| a register write, and reads again: the next fetch and the next read must
| see the new variant, not what the core held from the old one.
	.include "m68k_test.inc"
	.equ	WINDOW, 0x00020000	| the view: code at +0, a data word at +0x100
	.equ	SELECT, 0x00d00000	| writing n selects variant n
	TEST_VECTORS start
	.globl	start
start:
	move.l	#EXC_LOG,(EXC_LOG_PTR).l
	CHECKPOINT 1
	jsr	(WINDOW).l
	CHECK_EQ_L 1, %d2
	move.w	(WINDOW+0x100).l,%d0
	CHECK_EQ_W 0x1111, %d0
	move.w	#1,(SELECT).l
	CHECKPOINT 2
	jsr	(WINDOW).l
	CHECK_EQ_L 2, %d2
	move.w	(WINDOW+0x100).l,%d0
	CHECK_EQ_W 0x2222, %d0
	move.w	#0,(SELECT).l
	move.w	(WINDOW+0x100).l,%d0
	CHECK_EQ_W 0x1111, %d0
	EXIT 0
	TEST_STUBS
