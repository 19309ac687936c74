| MCD212 programs on the test machine. MODE (in stack RAM, set by the test
| before the first slice) picks one:
| 1 list interrupt: an ICA list whose interrupt instruction reaches INT1;
|   the level-5 handler (vector 61) records LIR and the status byte it reads.
| 2 the CLUT bar card: 256 colours through the four banks, then the same
|   line data as 4-bit pairs and as 7-bit indices into the upper half.
| 3 the run-length card: 7-bit and 3-bit runs of 255 and to the line's end.
| Each card writes its data, lists and registers, then exits; the display
| runs on by itself.

	.include "cdi_test.inc"
	.equ	MODE, STACK_RAM
	.equ	COUNT, STACK_RAM+2

	.equ	VDSC, 0x4fffe0
	.equ	CSR2R, VDSC+0x01
	.equ	DCR2, VDSC+0x02
	.equ	CSR1W, VDSC+0x10
	.equ	DCR1, VDSC+0x12
	.equ	DDR1, VDSC+0x18

	.equ	ICA, 0x400
	.equ	DCA, 0x1000
	.equ	LINE, 0x10000

	RESET_VECTORS
	.globl	start
start:
	clr.w	(COUNT).l
	move.w	(MODE).l,%d0
	cmpi.w	#1,%d0
	beq.w	interrupt_test
	cmpi.w	#2,%d0
	beq.w	clut_card
	cmpi.w	#3,%d0
	beq.w	run_length_card
	EXIT	0xbad

| 1 ------------------------------------------------------------------------
interrupt_test:
	SET_VECTOR 61, int1_handler
	move.b	#0x50,(SCC_LIR).l	| INT1 at level 5
	move.l	#0x60000000,(PLANE1+ICA).l
	move.l	#0,(PLANE1+ICA+4).l
	move.w	#0x0200,(DCR2).l	| channel 2's ICA list on
	move.w	#0x2000,%sr
1:	tst.w	(COUNT).l
	beq.s	1b
	move.w	#0x2700,%sr
	move.w	#0,(DCR2).l
	RESULT_W (COUNT).l
	EXIT	1

int1_handler:
	RESULT_B SCC_LIR
	RESULT_B CSR2R			| reading it clears the request
	addq.w	#1,(COUNT).l
	rte

| Common card parts --------------------------------------------------------

| a0 = list pointer: appends the 256 colour-table loads of bank 0-3
| through channel 1 (entry i = ((i*0x9d+0x20)&0xfc)<<16 |
| ((i*0x3b+0x40)&0xfc)<<8 | ((255-i)&0xfc)); uses d0-d4.
load_all_cluts:
	moveq	#0,%d1			| entry i
1:	move.w	%d1,%d0
	andi.w	#63,%d0
	bne.s	2f
	move.w	%d1,%d0			| a new bank: C3 with i / 64
	lsr.w	#6,%d0
	andi.l	#0xff,%d0
	ori.l	#0xc3000000,%d0
	move.l	%d0,(%a0)+
2:	move.w	%d1,%d2
	mulu.w	#0x9d,%d2
	addi.w	#0x20,%d2
	andi.l	#0xfc,%d2
	swap	%d2			| red in bits 16-23
	move.w	%d1,%d3
	mulu.w	#0x3b,%d3
	addi.w	#0x40,%d3
	andi.w	#0xfc,%d3
	lsl.w	#8,%d3
	or.w	%d3,%d2			| green
	move.w	#255,%d3
	sub.w	%d1,%d3
	andi.w	#0xfc,%d3
	or.w	%d3,%d2			| blue
	move.w	%d1,%d4
	andi.l	#63,%d4
	addi.l	#0x80,%d4
	ror.l	#8,%d4			| opcode 0x80 + (i mod 64) in bits 24-31
	or.l	%d4,%d2
	move.l	%d2,(%a0)+
	addq.w	#1,%d1
	cmpi.w	#256,%d1
	bne.s	1b
	rts

| Every DCA block of channel 1 reloads the video start to d0 and stops;
| channel 2's ICA list and blocks are empty. Uses d1, a0.
simple_blocks:
	movea.l	#PLANE0+DCA,%a0
	move.w	#279,%d1
1:	move.l	%d0,(%a0)
	clr.l	4(%a0)
	lea	64(%a0),%a0
	dbra	%d1,1b
	move.l	#0x20001000,(PLANE1+ICA).l
	clr.l	(PLANE1+ICA+4).l
	rts

| Display, lists and the 768-pixel line on; then the program is done.
enable_and_exit:
	move.w	#0x0300,(DCR2).l
	move.w	#0xc300,(DCR1).l
	EXIT	2

| 2 ------------------------------------------------------------------------
clut_card:
	movea.l	#PLANE0+LINE,%a0	| byte j = j * 2 / 3
	moveq	#0,%d1
1:	move.l	%d1,%d0
	add.l	%d0,%d0
	divu.w	#3,%d0
	move.b	%d0,(%a0)+
	addq.w	#1,%d1
	cmpi.w	#384,%d1
	bne.s	1b

	move.l	#0x40010000,%d0
	bsr.w	simple_blocks
	move.l	#0xc000000b,(PLANE0+DCA+99*64+4).l
	clr.l	(PLANE0+DCA+99*64+8).l
	move.l	#0xc0400004,(PLANE0+DCA+189*64+4).l
	clr.l	(PLANE0+DCA+189*64+8).l

	movea.l	#PLANE0+ICA,%a0
	move.l	#0x20001000,(%a0)+
	bsr.w	load_all_cluts
	move.l	#0xc0000001,(%a0)+
	move.l	#0xc1000007,(%a0)+
	move.l	#0xdb00003f,(%a0)+
	move.l	#0x50010000,(%a0)+
	clr.l	(%a0)+
	bra.w	enable_and_exit

| 3 ------------------------------------------------------------------------
run_length_card:
	movea.l	#PLANE0+LINE,%a0
	lea	rl7_line(%pc),%a1
	moveq	#6,%d1
1:	move.b	(%a1)+,(%a0)+
	dbra	%d1,1b
	movea.l	#PLANE0+LINE+0x100,%a0
	lea	rl3_line(%pc),%a1
	moveq	#6,%d1
1:	move.b	(%a1)+,(%a0)+
	dbra	%d1,1b

	move.l	#0x40010100,%d0
	bsr.w	simple_blocks
	movea.l	#PLANE0+DCA,%a0		| lines 0-138 keep the 7-bit line
	move.w	#138,%d1
1:	move.l	#0x40010000,(%a0)
	lea	64(%a0),%a0
	dbra	%d1,1b
	move.l	#0xc000000b,(PLANE0+DCA+139*64+4).l
	clr.l	(PLANE0+DCA+139*64+8).l

	movea.l	#PLANE0+ICA,%a0
	move.l	#0x20001000,(%a0)+
	bsr.w	load_all_cluts
	move.l	#0xc0000003,(%a0)+
	move.l	#0xc1000007,(%a0)+
	move.l	#0xdb00003f,(%a0)+
	move.l	#0x50010000,(%a0)+
	clr.l	(%a0)+
	move.w	#0x0200,(DDR1).l	| run-length file
	bra.w	enable_and_exit

rl7_line:
	.byte	0x81, 0x0a, 0x02, 0x83, 0xff, 0x84, 0x00
rl3_line:
	.byte	0x9a, 0x05, 0x34, 0xf7, 0xff, 0xd6, 0x00
	.even
