| MCD212 programs on the test machine. MODE (in stack RAM, set by the test
| before the first slice) picks one:
| 1 list interrupt: an ICA list whose interrupt instruction reaches INT1;
|   the level-5 handler (vector 61) records LIR and the status byte it reads.
| 2 the CLUT bar card: 256 colours through the four banks, then the same
|   line data as 4-bit pairs and as 7-bit indices into the upper half.
| 3 the run-length card: 7-bit and 3-bit runs of 255 and to the line's end.
| 4 the DYUV card: Y, U and V ramps, each line's start values loaded by DCA.
| 5 the cursor card: three cursors, double and single width, one clipped.
| 6 the matte card: one and two units under bands of transparency modes.
| 7, 8 the two-plane card at 312 and at 262 lines: 7-bit stripes keyed over
|   DYUV, weights 63 and 32, the plane order swapped, mixing off, the
|   backdrop, an RGB block and borders.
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
	cmpi.w	#4,%d0
	beq.w	dyuv_card
	cmpi.w	#5,%d0
	beq.w	cursor_card
	cmpi.w	#6,%d0
	beq.w	matte_card
	cmpi.w	#7,%d0
	beq.w	mixed_card
	cmpi.w	#8,%d0
	beq.w	mixed_card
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

| a1 = table of longs ended by 0: appends them to a0, without the end.
copy_list:
1:	move.l	(%a1)+,%d0
	beq.s	2f
	move.l	%d0,(%a0)+
	bra.s	1b
2:	rts

| a1 = table of (address, long) pairs ended by address 0: writes each long.
apply_patches:
1:	move.l	(%a1)+,%d0
	beq.s	2f
	movea.l	%d0,%a2
	move.l	(%a1)+,(%a2)
	bra.s	1b
2:	rts

| a0 = first byte, d1 = count, d0 = value: fills bytes.
fill_bytes:
	subq.w	#1,%d1
1:	move.b	%d0,(%a0)+
	dbra	%d1,1b
	rts

| Channel 1's ICA list: the DCA start, all colours, then the table at a1
| and a stop.
clut_ica_list:
	movea.l	#PLANE0+ICA,%a0
	move.l	#0x20001000,(%a0)+
	move.l	%a1,-(%sp)
	bsr.w	load_all_cluts
	movea.l	(%sp)+,%a1
	bsr.w	copy_list
	clr.l	(%a0)+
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

	lea	clut_ica(%pc),%a1
	bsr.w	clut_ica_list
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

	lea	rl_ica(%pc),%a1
	bsr.w	clut_ica_list
	move.w	#0x0200,(DDR1).l	| run-length file
	bra.w	enable_and_exit

| 4 ------------------------------------------------------------------------
| d0 = display line: d2 = its DYUV start values, d3 = its line data address
dyuv_line:
	cmpi.w	#93,%d0
	bcc.s	1f
	move.l	#0x00204080,%d2		| Y 32, U 64 + line, V 128
	moveq	#0,%d4
	move.w	%d0,%d4
	lsl.l	#8,%d4
	add.l	%d4,%d2
	move.l	#0x10000,%d3
	rts
1:	cmpi.w	#186,%d0
	bcc.s	2f
	move.l	#0x00802040,%d2		| Y 128, U 32, V 64 + line - 93
	moveq	#0,%d4
	move.w	%d0,%d4
	subi.w	#93,%d4
	add.l	%d4,%d2
	move.l	#0x10200,%d3
	rts
2:	moveq	#0,%d4			| Y 16 + n, U 64 + n, V 32, n = line - 186
	move.w	%d0,%d4
	subi.w	#186,%d4
	move.l	%d4,%d2
	addi.l	#0x10,%d2
	swap	%d2
	move.l	%d4,%d5
	addi.l	#0x40,%d5
	lsl.l	#8,%d5
	or.l	%d5,%d2
	ori.l	#0x20,%d2
	move.l	#0x10400,%d3
	rts

dyuv_card:
	movea.l	#PLANE0+LINE,%a0
	move.w	#191,%d1
1:	move.w	#0x0100,0(%a0)		| Y + 1 a pair
	move.w	#0x1000,0x200(%a0)	| U + 1
	move.w	#0x0110,0x400(%a0)	| Y and V + 1
	addq.l	#2,%a0
	dbra	%d1,1b

	movea.l	#PLANE0+DCA,%a0		| block k loads line k + 1
	moveq	#1,%d0
1:	bsr.w	dyuv_line
	ori.l	#0xca000000,%d2
	move.l	%d2,(%a0)
	ori.l	#0x40000000,%d3
	move.l	%d3,4(%a0)
	clr.l	8(%a0)
	lea	64(%a0),%a0
	addq.w	#1,%d0
	cmpi.w	#280,%d0
	bne.s	1b
	clr.l	(%a0)
	move.l	#0x20001000,(PLANE1+ICA).l
	clr.l	(PLANE1+ICA+4).l

	movea.l	#PLANE0+ICA,%a0
	move.l	#0x20001000,(%a0)+
	move.l	#0xc0000005,(%a0)+
	move.l	#0xc1000007,(%a0)+
	move.l	#0xdb00003f,(%a0)+
	moveq	#0,%d0
	bsr.w	dyuv_line
	ori.l	#0xca000000,%d2
	move.l	%d2,(%a0)+
	move.l	#0x50010000,(%a0)+
	clr.l	(%a0)+
	bra.w	enable_and_exit

| 5 ------------------------------------------------------------------------
cursor_card:
	movea.l	#PLANE0+LINE,%a0
	move.w	#384,%d1
	moveq	#7,%d0
	bsr.w	fill_bytes
	move.l	#0x40010000,%d0
	bsr.w	simple_blocks
	lea	cursor_dca(%pc),%a1
	bsr.w	apply_patches
	lea	cursor_ica(%pc),%a1
	bsr.w	clut_ica_list
	bra.w	enable_and_exit

| 6 ------------------------------------------------------------------------
matte_card:
	movea.l	#PLANE0+LINE,%a0
	move.w	#384,%d1
	moveq	#20,%d0
	bsr.w	fill_bytes
	movea.l	#PLANE1+LINE,%a0
	move.w	#384,%d1
	moveq	#40,%d0
	bsr.w	fill_bytes
	move.l	#0x40010000,%d0
	bsr.w	simple_blocks
	movea.l	#PLANE1+DCA,%a0		| channel 2 reloads its start too
	move.w	#279,%d1
1:	move.l	#0x40010000,(%a0)
	clr.l	4(%a0)
	lea	64(%a0),%a0
	dbra	%d1,1b
	lea	mattes_dca(%pc),%a1
	bsr.w	apply_patches
	movea.l	#PLANE1+ICA,%a0
	move.l	#0x20001000,(%a0)+
	move.l	#0xdc00003f,(%a0)+
	move.l	#0x50010000,(%a0)+
	clr.l	(%a0)+
	lea	mattes_ica(%pc),%a1
	bsr.w	clut_ica_list
	bra.w	enable_and_exit

| 7, 8 ---------------------------------------------------------------------
mixed_card:
	movea.l	#PLANE0+LINE,%a0
	moveq	#0,%d1			| j
1:	moveq	#0,%d0			| stripes of 24 bytes: keyed, then colour 1 + j / 24
	move.w	%d1,%d0
	divu.w	#24,%d0
	btst	#0,%d0
	beq.s	2f
	addq.w	#1,%d0
	bra.s	3f
2:	moveq	#0,%d0
3:	move.b	%d0,(%a0)
	moveq	#0,%d0			| the RGB block's high bytes: j / 3
	move.w	%d1,%d0
	divu.w	#3,%d0
	move.b	%d0,360(%a0)
	addq.l	#1,%a0
	addq.w	#1,%d1
	cmpi.w	#360,%d1
	bne.s	1b
	movea.l	#PLANE1+LINE,%a0
	move.w	#179,%d1
1:	move.w	#0x1001,(%a0)+
	dbra	%d1,1b

	move.l	#0x40010000,%d0
	bsr.w	simple_blocks
	lea	mixed_dca(%pc),%a1
	bsr.w	apply_patches
	movea.l	#PLANE1+DCA,%a0		| channel 2: V + 1 every four lines
	moveq	#1,%d1
1:	move.l	#0x40010000,(%a0)
	move.w	%d1,%d0
	lsr.w	#2,%d0
	andi.l	#0xff,%d0
	addi.l	#0xcb286480,%d0
	move.l	%d0,4(%a0)
	clr.l	8(%a0)
	lea	64(%a0),%a0
	addq.w	#1,%d1
	cmpi.w	#281,%d1
	bne.s	1b
	movea.l	#PLANE1+ICA,%a0
	move.l	#0x20001000,(%a0)+
	move.l	#0xdc000020,(%a0)+
	move.l	#0xcb286480,(%a0)+
	move.l	#0x50010000,(%a0)+
	clr.l	(%a0)+
	lea	mixed_ica(%pc),%a1
	bsr.w	clut_ica_list

	move.w	#0x0002,(CSR1W).l	| borders
	move.w	#0x0300,(DCR2).l
	move.w	#0xc300,%d0
	cmpi.w	#8,(MODE).l
	bne.s	1f
	ori.w	#0x2000,%d0		| 262 lines
1:	move.w	%d0,(DCR1).l
	EXIT	2

mixed_ica:
	.long	0xc0000503
	.long	0xc1000701
	.long	0xc42040fc
	.long	0xc2000000
	.long	0xd800000d
	.long	0xdb00003f
	.long	0x50010000
	.long	0
mixed_dca:
	.long	0x000032c4, 0xc2000001
	.long	0x000032c8, 0x00000000
	.long	0x00003a44, 0xc1800701
	.long	0x00003a48, 0x00000000
	.long	0x000041c4, 0xc1000001
	.long	0x000041c8, 0x00000000
	.long	0x000046c4, 0xc0000103
	.long	0x000046c8, 0xc1000701
	.long	0x000046cc, 0x00000000
	.long	0x00004bc4, 0xc0000503
	.long	0x00004bc8, 0x00000000
	.long	0

| Tables of the cursor and matte cards: list tails and DCA patches
| (address, instruction), each ended by 0.
cursor_ica:
	.long	0xc0000001
	.long	0xc1000007
	.long	0xdb00003f
	.long	0xcf00ffff
	.long	0xcf01ffff
	.long	0xcf02fffd
	.long	0xcf03fff9
	.long	0xcf04fff1
	.long	0xcf05ffe1
	.long	0xcf06ffc1
	.long	0xcf07ff81
	.long	0xcf08ff01
	.long	0xcf09fe01
	.long	0xcf0afc01
	.long	0xcf0bf801
	.long	0xcf0cf001
	.long	0xcf0de001
	.long	0xcf0ec001
	.long	0xcf0f8001
	.long	0xcd032064
	.long	0xcec9000a
	.long	0x50010000
	.long	0
cursor_dca:
	.long	0x000028c4, 0xcd07812c
	.long	0x000028c8, 0xcec98003
	.long	0x000028cc, 0x00000000
	.long	0x00003a44, 0xcd0c82f8
	.long	0x00003a48, 0xcec9000c
	.long	0x00003a4c, 0x00000000
	.long	0
mattes_ica:
	.long	0xc0000301
	.long	0xc1000703
	.long	0xd8000004
	.long	0xdb00003f
	.long	0xd0900064
	.long	0xd14050c8
	.long	0xd260a12c
	.long	0xd3800190
	.long	0xd4d0c9c2
	.long	0xd5f129f4
	.long	0xd6c0fe58
	.long	0xd7e1febc
	.long	0x50010000
	.long	0
mattes_dca:
	.long	0x00001884, 0xc1000704
	.long	0x00001888, 0x00000000
	.long	0x00002144, 0xc1000705
	.long	0x00002148, 0x00000000
	.long	0x00002a04, 0xc1000706
	.long	0x00002a08, 0x00000000
	.long	0x00003b84, 0xc100070c
	.long	0x00003b88, 0x00000000
	.long	0x00004444, 0xc100070d
	.long	0x00004448, 0x00000000
	.long	0x00004d04, 0xc100070e
	.long	0x00004d08, 0x00000000
	.long	0x000032c4, 0xc100070b
	.long	0x000032c8, 0xc0080301
	.long	0x000032cc, 0xd0900096
	.long	0x000032d0, 0xd1c0795e
	.long	0x000032d4, 0xd2800226
	.long	0x000032d8, 0xd300028a
	.long	0x000032dc, 0xd49000fa
	.long	0x000032e0, 0xd5e051c2
	.long	0x000032e4, 0xd6800258
	.long	0x000032e8, 0xd7d016bc
	.long	0x000032ec, 0x00000000
	.long	0

clut_ica:
	.long	0xc0000001, 0xc1000007, 0xdb00003f, 0x50010000, 0
rl_ica:
	.long	0xc0000003, 0xc1000007, 0xdb00003f, 0x50010000, 0

rl7_line:
	.byte	0x81, 0x0a, 0x02, 0x83, 0xff, 0x84, 0x00
rl3_line:
	.byte	0x9a, 0x05, 0x34, 0xf7, 0xff, 0xd6, 0x00
	.even
