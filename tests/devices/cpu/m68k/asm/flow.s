| Control flow on the test machine: DBcc and Bcc loops, subroutines with
| LINK/UNLK and MOVEM save and restore, a TRAP system call, entry to user
| mode by RTE and the way back by TRAP, and STOP woken by an interrupt.
|
| Only moves, branches and system instructions are used, so the program
| records what it sees in RESULTS (words and longs in order) and the test
| compares the record; the last word written is 0xfeed.
	.include "m68k_test.inc"

	.equ	RESULTS, 0x00002000
	.equ	USER_STACK, 0x00003000
	.equ	SCRATCH, 0x00004000

	.section .vectors,"a"
	.long	STACK_TOP, start
	.org	26*4
	.long	level2			| autovector of level 2
	.org	33*4
	.long	syscall			| TRAP #1: system call
	.long	back_to_super		| TRAP #2: leave user mode

	.text
	.globl	start
start:
	movea.l	#RESULTS,%a5

| DBF counts a register down: 3, 2, 1, 0, then 0xffff falls through.
	moveq	#3,%d1
dbloop:	move.w	%d1,(%a5)+
	dbf	%d1,dbloop
	move.w	%d1,(%a5)+

| Bcc loop over a zero-terminated table; MOVE sets Z.
	lea	(table).l,%a1
bloop:	move.w	(%a1)+,%d2
	beq.s	bdone
	move.w	%d2,(%a5)+
	bra.s	bloop
bdone:

| A subroutine with a frame and saved registers; it returns a value in D5.
	move.l	#0x11111111,%d3
	move.l	#0x22222222,%d4
	movea.l	#0x66666666,%a6
	bsr.w	framed
	move.l	%d3,(%a5)+
	move.l	%d4,(%a5)+
	move.l	%d5,(%a5)+
	move.l	%a6,(%a5)+
	move.l	%a7,(%a5)+
	jsr	(leaf).l
	move.l	%d6,(%a5)+

| System call: TRAP #1 with an argument in D0; the answer comes in D0.
	move.l	#0x00000041,%d0
	trap	#1
	move.l	%d0,(%a5)+

| Into user mode by RTE with a hand-built format-0 frame.
	movea.l	#USER_STACK,%a0
	move.l	%a0,%usp
	move.w	#0x0000,-(%a7)		| format 0, vector 0
	pea	(user_code).l
	move.w	#0x0000,-(%a7)		| SR: user mode, mask 0
	rte

user_code:
	move.w	%sr,(%a5)+		| 0x0000
	move.l	%a7,(%a5)+		| USER_STACK
	trap	#2			| does not return here

back_to_super:
	move.w	(%a7),(%a5)+		| the user SR in the frame
	move.w	%sr,(%a5)+		| supervisor again, mask 0
	move.l	2(%a7),(%a5)+		| the address after TRAP #2
	lea	8(%a7),%a7		| drop the frame
	move.l	%a7,(%a5)+		| STACK_TOP again

| STOP until the test raises level 2 at a later slice.
	move.w	#0x0000,(SCRATCH).l
	stop	#0x2000
	move.w	(SCRATCH).l,(%a5)+	| 0x0002: the handler ran
	move.w	%sr,(%a5)+		| 0x2700: the handler returned with the mask raised
	move.w	#0xfeed,(%a5)+
	EXIT	0

level2:
	move.w	#0x0002,(SCRATCH).l
	move.w	#0x2700,(%a7)		| return with the mask raised
	rte

framed:
	link	%a6,#-8
	movem.l	%d3-%d4,-(%a7)
	moveq	#0,%d3
	moveq	#0,%d4
	move.l	#0x5a5a5a5a,-4(%a6)
	move.l	-4(%a6),%d5
	movem.l	(%a7)+,%d3-%d4
	unlk	%a6
	rts

leaf:
	move.l	#0x0badcafe,%d6
	rts

syscall:
	swap	%d0			| the "service": 0x00410000
	rte

	.even
table:
	.word	0x0007, 0x0008, 0x0009, 0x0000
