| The built-in demo BIOS of cdimono1: sets up the display, draws a test card,
| then runs nine steps against the board's chips and writes each one's
| result (pass, fail or skipped, with its first and last display frame) into
| a block at the start of the timekeeper RAM. The last step runs for ever:
| it follows the pointer with the cursor and sleeps between events.
|
| Assembled with --defsym SPIN=1 the program busy-waits instead of STOP
| (the benchmark's second case).

	.include "demo_layout.inc"

| Memory.
	.equ	PLANE0, 0x000000
	.equ	PLANE1, 0x200000
	.equ	RAM, 0x500000
	.equ	STACK_TOP, 0x580000
	.equ	SLOTS, 0xd00000		| the data sectors, 0x810 bytes each
	.equ	SLOT_SIZE, 0x810

| Chips.
	.equ	CDIC_RAM, 0x300000
	.equ	CDIC_CMD, 0x303c00
	.equ	CDIC_TIME_HI, 0x303c02
	.equ	CDIC_TIME_LO, 0x303c04
	.equ	CDIC_FILE, 0x303c06
	.equ	CDIC_CHAN_HI, 0x303c08
	.equ	CDIC_CHAN_LO, 0x303c0a
	.equ	CDIC_ACHAN, 0x303c0c
	.equ	CDIC_ABUF, 0x303ff4
	.equ	CDIC_XBUF, 0x303ff6
	.equ	CDIC_DMA, 0x303ff8
	.equ	CDIC_IVEC, 0x303ffc
	.equ	CDIC_DBUF, 0x303ffe
	.equ	SLAVE_CH0, 0x310000
	.equ	SLAVE_CH1, 0x310002
	.equ	SLAVE_CH2, 0x310004
	.equ	SLAVE_CH3, 0x310006
	.equ	TK, 0x320000
	.equ	MCD_CSR2R, 0x4fffe1
	.equ	MCD_DCR2, 0x4fffe2
	.equ	MCD_VSR2, 0x4fffe4
	.equ	MCD_DDR2, 0x4fffe8
	.equ	MCD_CSR1W, 0x4ffff0
	.equ	MCD_DCR1, 0x4ffff2
	.equ	MCD_DDR1, 0x4ffff8
	.equ	DVC_ROM, 0xe40000
	.equ	DVC_DSPA, 0xe03022	| a stored-only cartridge register
	.equ	DVC_FMA_CMD, 0xe03000
	.equ	DVC_FMA_STREAM, 0xe03008
	.equ	DVC_FMV_ISR, 0xe04062
	.equ	DVC_Y_DISPLAY, 0xe04074
	.equ	DVC_X_DISPLAY, 0xe04076
	.equ	DVC_Y_OFFSET, 0xe0407c
	.equ	DVC_X_OFFSET, 0xe0407e
	.equ	DVC_SYSCMD, 0xe040c0
	.equ	DVC_VIDCMD, 0xe040c2
	.equ	DVC_MPEG_RAM, 0xe80000
	.equ	SCC_LIR, 0x80001001
	.equ	DMA1_OCR, 0x80004005
	.equ	DMA1_MTC, 0x8000400a
	.equ	DMA1_MAC, 0x8000400c
	.equ	DMA2_OCR, 0x80004045
	.equ	DMA2_MTC, 0x8000404a
	.equ	DMA2_MAC, 0x8000404c

| Vectors (the table is display RAM at 0).
	.equ	VEC_BUS_ERROR, 2
	.equ	VEC_ADDRESS_ERROR, 3
	.equ	FRAME_LEVEL, 3
	.equ	VEC_FRAME, 56+FRAME_LEVEL	| the processor's own vector for INT1
	.equ	VEC_SLAVE, 26		| IN2's autovector
	.equ	VEC_CDIC, 64

| Display layout.
	.equ	ICA, 0x400		| plane byte address of both ICA lists
	.equ	DCA, 0x1000		| channel 1's per-line blocks, 64 bytes each
	.equ	LINES, 280		| display lines of a PAL frame
	.equ	LINE_DATA, 0x10000	| line data of both planes
	.equ	LINE_BYTES, 384		| an 8-bit line: 768 columns
	.equ	STATUS_FIRST, 16	| plane 1 lines holding the status tiles
	.equ	STATUS_LINES, 24
	.equ	STATUS_BYTES, 40	| bytes of one status line
	.equ	SR_RUN, 0x2200		| IN2 (level 2) is polled, never taken

| Variables.
	.equ	FRAMES, RAM		| word: frame interrupts so far
	.equ	BUS_COUNT, RAM+2	| word: bus errors taken
	.equ	CONT, RAM+4		| long: where the bus-error handler resumes
	.equ	SAVED_SP, RAM+8		| long: the stack at the access
	.equ	PAL, RAM+12		| word: 1 PAL, 0 NTSC
	.equ	OLD_COUNT, RAM+14	| word: run counter found at start
	.equ	ISR_MODE, RAM+16	| word: what the disc interrupt collects
	.equ	SECT_COUNT, RAM+18	| word: sectors delivered
	.equ	AUDIO_COUNT, RAM+20	| word: XA audio sectors delivered
	.equ	EOF_SEEN, RAM+22	| word
	.equ	LAST_Q0, RAM+24		| word: Q control of the last sector
	.equ	TILES, RAM+26		| word: 1 once the status tiles are drawn
	.equ	STATUS, RAM+28		| 10 bytes: status of steps 1-9
	.equ	STEP_FIRST, RAM+40	| word: first frame of the running step
	.equ	TOC_POINTS, RAM+48	| 16 bytes: Q points of the TOC sectors
	.equ	PACKETS, RAM+64		| word: pointer packets applied
	.equ	FRAME_RATE, RAM+66	| word: frames per second
	.equ	PKT, RAM+68		| 4 bytes: pointer packet
	.equ	SLAVE_FLAG, RAM+72	| word: the SLAVE's interrupt came
	.equ	SLAVE_FIRST, RAM+74	| word: its reply's first byte
	.equ	SLAVE_AT, RAM+76	| word: the frame it came in
	.equ	PICTURES, RAM+78	| word: pictures the cartridge presented
	.equ	STALE_IN2, RAM+80	| word: IN2 found standing without a reply

	.section .vectors,"a"
	.long	STACK_TOP
	.long	start

	.text
	.globl	start
start:
	move.w	#0x2700,%sr
	lea	STACK_TOP,%sp
	lea	RAM,%a0
	move.w	#63,%d0
1:	clr.l	(%a0)+
	dbra	%d0,1b

	| vectors: every one to the catch-all, then the ones we take
	lea	PLANE0,%a0
	move.w	#255,%d0
2:	move.l	#unexpected,(%a0)+
	dbra	%d0,2b
	move.l	#bus_error,(VEC_BUS_ERROR*4).l
	move.l	#bus_error,(VEC_ADDRESS_ERROR*4).l
	move.l	#frame_isr,(VEC_FRAME*4).l
	move.l	#cdic_isr,(VEC_CDIC*4).l

	move.l	#unexpected_bus_error,(CONT).l
	bsr	result_block_open

	moveq	#1,%d7
	lea	step_table(%pc),%a6
run_steps:
	move.l	(%a6)+,%a5
	move.w	%d7,%d0
	bsr	step_begin
	jsr	(%a5)
	move.w	%d7,%d2
	bsr	step_end
	addq.w	#1,%d7
	cmp.w	#RB_STEP_COUNT,%d7
	blt.s	run_steps
	| step 9 reports its pass itself and never returns
	move.w	%d7,%d0
	bsr	step_begin
	move.b	#1,(TK+2*RB_DONE).l
	bra	step9_pointer

step_table:
	.long	step1_video, step2_test_card, step3_bus_errors, step4_slave
	.long	step5_counter, step6_cdic_data, step7_audio, step8_cartridge

|----------------------------------------------------------------------------
| Result block.

| Keeps the counter of a block with our signature, starts a fresh count
| otherwise, and marks every step pending.
result_block_open:
	lea	TK,%a0
	moveq	#3,%d1
	moveq	#0,%d0
1:	lsl.l	#8,%d0
	move.b	(%a0),%d0
	addq.l	#2,%a0
	dbra	%d1,1b
	cmp.l	#RB_SIGNATURE,%d0
	bne.s	2f
	move.b	(TK+2*RB_COUNTER).l,%d0
	lsl.w	#8,%d0
	move.b	(TK+2*RB_COUNTER+2).l,%d0
	move.w	%d0,(OLD_COUNT).l
	bra.s	3f
2:	clr.w	(OLD_COUNT).l
	clr.b	(TK+2*RB_COUNTER).l
	clr.b	(TK+2*RB_COUNTER+2).l
3:	move.l	#RB_SIGNATURE,%d0
	lea	TK,%a0
	moveq	#3,%d1
4:	rol.l	#8,%d0
	move.b	%d0,(%a0)
	addq.l	#2,%a0
	dbra	%d1,4b
	move.b	#RB_STEP_COUNT,(TK+2*RB_STEPS).l
	clr.b	(TK+2*RB_DONE).l
	lea	TK+2*RB_STEP0,%a0
	move.w	#RB_STEP_COUNT*RB_STEP_SIZE-1,%d1
5:	clr.b	(%a0)
	addq.l	#2,%a0
	dbra	%d1,5b
	rts

| a0 = the timekeeper address of step d0's entry
step_entry:
	move.w	%d0,%d1
	subq.w	#1,%d1
	mulu	#2*RB_STEP_SIZE,%d1
	lea	TK+2*RB_STEP0,%a0
	add.l	%d1,%a0
	rts

| d0 = step: records its first frame
step_begin:
	bsr	step_entry
	move.w	(FRAMES).l,%d1
	move.w	%d1,(STEP_FIRST).l
	move.w	%d1,%d2
	lsr.w	#8,%d2
	move.b	%d2,4(%a0)
	move.b	%d1,6(%a0)
	rts

| d2 = step, d0 = status, d1 = detail: records the end of the step
step_end:
	movem.l	%d0-%d3/%a0,-(%sp)
	move.w	%d0,%d3
	move.w	%d2,%d0
	bsr	step_entry
	move.l	4(%sp),%d1
	move.b	%d1,2(%a0)
	move.w	(FRAMES).l,%d1
	move.w	%d1,%d0
	lsr.w	#8,%d0
	move.b	%d0,8(%a0)
	move.b	%d1,10(%a0)
	move.b	%d3,(%a0)
	lea	STATUS,%a0
	move.b	%d3,-1(%a0,%d2.w)
	move.w	%d2,%d0
	move.w	%d3,%d1
	bsr	tile_set
	movem.l	(%sp)+,%d0-%d3/%a0
	rts

| d0 = step, d1 = status: paints the step's status tile
tile_set:
	tst.w	(TILES).l
	beq.s	9f
	movem.l	%d0-%d2/%a0,-(%sp)
	lea	PLANE1+LINE_DATA+STATUS_FIRST*2+2,%a0
	subq.w	#1,%d0
	lsl.w	#2,%d0
	add.w	%d0,%a0
	add.b	#0x81,%d1
	move.w	#STATUS_LINES-1,%d2
1:	move.b	%d1,(%a0)
	lea	STATUS_BYTES(%a0),%a0
	dbra	%d2,1b
	movem.l	(%sp)+,%d0-%d2/%a0
9:	rts

|----------------------------------------------------------------------------
| Waiting.

| Sleeps until the next interrupt. The busy-wait keeps the callers' d0 and
| d1: the waits hold their targets there.
idle:
	.ifdef	SPIN
	movem.l	%d0-%d1,-(%sp)
	move.w	(FRAMES).l,%d0
	move.w	(SECT_COUNT).l,%d1
1:	cmp.w	(FRAMES).l,%d0
	bne.s	2f
	cmp.w	(SECT_COUNT).l,%d1
	beq.s	1b
2:	movem.l	(%sp)+,%d0-%d1
	.else
	stop	#SR_RUN
	.endif
	rts

| d0 = frames to let pass
wait_frames:
	add.w	(FRAMES).l,%d0
1:	bsr	idle
	cmp.w	(FRAMES).l,%d0
	bhi.s	1b
	rts

| a0 = channel, d1 = frames: d0 = next reply byte, or -1 when none came
slave_byte:
	move.w	%d1,-(%sp)
	add.w	(FRAMES).l,%d1
1:	move.w	(%a0),%d0
	and.w	#0xff,%d0
	cmp.w	#0xff,%d0
	bne.s	2f
	cmp.w	(FRAMES).l,%d1
	bhi.s	1b
	moveq	#-1,%d0
2:	move.w	(%sp)+,%d1
	rts

| a0 = channel, a1 = the expected bytes (count first), d1 = frames:
| d0 = 0 when they came, else the number of the first wrong byte
slave_expect:
	move.l	%d2,-(%sp)
	moveq	#0,%d2
	move.b	(%a1)+,%d2
	subq.w	#1,%d2
	moveq	#1,%d3
1:	bsr	slave_byte
	cmp.b	(%a1)+,%d0
	bne.s	8f
	addq.w	#1,%d3
	dbra	%d2,1b
	moveq	#0,%d0
	bra.s	9f
8:	move.w	%d3,%d0
9:	move.l	(%sp)+,%d2
	rts

| a0 = channel, a1 = bytes (count first): writes a packet
slave_send:
	moveq	#0,%d0
	move.b	(%a1)+,%d0
	subq.w	#1,%d0
1:	moveq	#0,%d1
	move.b	(%a1)+,%d1
	move.w	%d1,(%a0)
	dbra	%d0,1b
	rts

|----------------------------------------------------------------------------
| Interrupts.

frame_isr:
	tst.b	(MCD_CSR2R).l		| acknowledges the list interrupt
	addq.w	#1,(FRAMES).l
	rte

cdic_isr:
	movem.l	%d0-%d2/%a0-%a1,-(%sp)
	tst.w	(CDIC_XBUF).l		| takes the sector interrupt
	move.w	(CDIC_DBUF).l,%d2
	lea	CDIC_RAM,%a0
	btst	#0,%d2
	beq.s	1f
	lea	CDIC_RAM+0xa00,%a0
1:	move.w	(SECT_COUNT).l,%d1
	move.w	(ISR_MODE).l,%d0
	cmp.w	#1,%d0
	beq.s	isr_data
	cmp.w	#2,%d0
	beq.s	isr_toc
	cmp.w	#3,%d0
	beq.s	isr_xa
	cmp.w	#4,%d0
	beq.s	isr_cdda
	bra.s	isr_done

| the sector's header and subheader, then its 2,048 bytes by DMA
isr_data:
	cmp.w	#DISC_FORM1_SECTORS,%d1
	bhs.s	isr_done
	move.w	%d1,%d0
	mulu	#SLOT_SIZE,%d0
	lea	SLOTS,%a1
	add.l	%d0,%a1
	move.l	(%a0),(%a1)+
	move.l	4(%a0),(%a1)+
	move.b	#0x80,(DMA1_OCR).l	| device to memory
	move.w	#1024,(DMA1_MTC).l
	move.l	%a1,(DMA1_MAC).l
	move.l	%a0,%d0
	sub.l	#CDIC_RAM-12,%d0	| the data follow the subheader copy
	move.w	%d0,(CDIC_DMA).l
	bra.s	isr_done

isr_toc:
	cmp.w	#16,%d1
	bhs.s	isr_done
	lea	TOC_POINTS,%a1
	move.b	2345(%a0),(%a1,%d1.w)	| Q byte 2: the entry's point
	bra.s	isr_done

isr_xa:
	btst	#2,%d2
	beq.s	1f
	addq.w	#1,(AUDIO_COUNT).l
1:	btst	#7,6(%a0)		| submode: end of file
	beq.s	isr_done
	move.w	#1,(EOF_SEEN).l
	bra.s	isr_done

isr_cdda:
	move.b	2341(%a0),%d0		| Q byte 0: control and address
	move.w	%d0,(LAST_Q0).l

isr_done:
	addq.w	#1,(SECT_COUNT).l
	movem.l	(%sp)+,%d0-%d2/%a0-%a1
	rte

| Resumes at the continuation with the stack of the access.
bus_error:
	move.l	(SAVED_SP).l,%sp
	addq.w	#1,(BUS_COUNT).l
	move.l	(CONT).l,%a0
	jmp	(%a0)

| The SLAVE's announcement: takes the reply's first byte, which lowers IN2.
slave_isr:
	move.w	%d0,-(%sp)
	move.w	(SLAVE_CH3).l,%d0
	and.w	#0xff,%d0
	move.w	%d0,(SLAVE_FIRST).l
	move.w	(FRAMES).l,(SLAVE_AT).l
	move.w	#1,(SLAVE_FLAG).l
	move.l	#unexpected,(VEC_SLAVE*4).l
	move.w	(%sp)+,%d0
	rte

| IN2 with nothing to read: a query's reply, whose first byte lowers it.
| The reply is read only after its own announcement (a tenth of a
| millisecond) has come, or that announcement would stand in turn.
stale_isr:
	movem.l	%d0-%d1/%a0,-(%sp)
	addq.w	#1,(STALE_IN2).l
	move.w	#0xf4,(SLAVE_CH3).l
	move.w	#500,%d0
4:	dbra	%d0,4b
	lea	SLAVE_CH2,%a0
	move.l	#20000,%d0
1:	move.w	(%a0),%d1
	cmp.b	#0xf4,%d1
	beq.s	2f
	subq.l	#1,%d0
	bne.s	1b
	| no answer: level 2 stays masked after this
	andi.w	#0xf8ff,12(%sp)
	ori.w	#0x0200,12(%sp)
	bra.s	3f
2:	move.w	(%a0),%d1
3:	movem.l	(%sp)+,%d0-%d1/%a0
	rte

unexpected:
	rte

|----------------------------------------------------------------------------
| Steps. Each returns d0 = status and d1 = detail.

| 1: the television standard from the SLAVE, both lists and the frame
| interrupt.
step1_video:
	move.w	#0xf6,(SLAVE_CH3).l
	lea	SLAVE_CH2,%a0
	moveq	#0,%d1
	move.w	(%a0),%d0
	cmp.b	#0xf6,%d0
	bne	fail1
	move.w	(%a0),%d0
	move.w	#0xc300,%d2		| display, 768 wide, ICA and DCA lists
	move.w	#50,(FRAME_RATE).l
	move.w	#1,(PAL).l
	cmp.b	#0x02,%d0
	beq.s	1f
	moveq	#2,%d1
	cmp.b	#0x01,%d0
	bne	fail1
	or.w	#0x2000,%d2		| 262-line frames
	move.w	#60,(FRAME_RATE).l
	clr.w	(PAL).l
1:	move.w	%d2,-(%sp)

	| channel 1's ICA list
	lea	ica1(%pc),%a0
	lea	PLANE0+ICA,%a1
2:	move.l	(%a0)+,%d0
	move.l	%d0,(%a1)+
	cmp.l	#0x50000000+LINE_DATA,%d0
	bne.s	2b
	| channel 2's
	lea	ica2(%pc),%a0
	lea	PLANE1+ICA,%a1
3:	move.l	(%a0)+,%d0
	move.l	%d0,(%a1)+
	bne.s	3b
	| one DCA block a line, each reloading colour 63
	lea	PLANE0+DCA,%a1
	moveq	#0,%d3
4:	move.l	%d3,%d0
	swap	%d0
	move.w	#0xff,%d1
	sub.b	%d3,%d1
	move.b	%d1,%d0
	and.l	#0x00ffffff,%d0
	or.l	#0xbf000000,%d0
	move.l	%d0,(%a1)
	clr.l	4(%a1)
	lea	64(%a1),%a1
	addq.w	#1,%d3
	cmp.w	#LINES,%d3
	blt.s	4b

	move.b	#FRAME_LEVEL<<4,(SCC_LIR).l
	clr.w	(MCD_DDR1).l
	move.w	#0x0200,(MCD_DDR2).l	| plane 1 is run-length coded
	clr.w	(MCD_VSR2).l
	move.w	#0x0200+(LINE_DATA>>16),(MCD_DCR2).l
	clr.w	(MCD_CSR1W).l
	move.w	(%sp)+,(MCD_DCR1).l
	move.w	#SR_RUN,%sr

	| two frame interrupts within about 0.2 s of processor time
	move.l	#300000,%d2
5:	cmp.w	#2,(FRAMES).l
	bhs.s	6f
	subq.l	#1,%d2
	bne.s	5b
	moveq	#3,%d1
	bra.s	fail1
6:	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	rts
fail1:
	moveq	#ST_FAIL,%d0
	rts

| 2: the test card. Plane 0: 8-bit colour bars, a grey ramp and a band of
| colour 63, which the line blocks change on every line. Plane 1: run-length
| 7-bit, transparent but for one tile a step, one run each.
step2_test_card:
	lea	PLANE0+LINE_DATA,%a0
	moveq	#0,%d3			| line
1:	cmp.w	#140,%d3
	bhs.s	3f
	moveq	#0,%d0			| bars 0-7, 48 bytes each
	moveq	#47,%d1
	moveq	#8,%d2
	bra.s	5f
3:	cmp.w	#210,%d3
	bhs.s	4f
	moveq	#8,%d0			| grey 8-39, 12 bytes each
	moveq	#11,%d1
	moveq	#40,%d2
	bra.s	5f
4:	moveq	#63,%d0			| the band
	move.w	#LINE_BYTES-1,%d1
	moveq	#64,%d2
5:	bsr	fill_indices
	addq.w	#1,%d3
	cmp.w	#LINES,%d3
	blt.s	1b

	lea	PLANE1+LINE_DATA,%a0
	moveq	#0,%d3
6:	cmp.w	#STATUS_FIRST,%d3
	blo.s	8f
	cmp.w	#STATUS_FIRST+STATUS_LINES,%d3
	bhs.s	8f
	move.b	#0x80,(%a0)+		| key colour, 96 columns
	move.b	#48,(%a0)+
	lea	STATUS,%a1
	moveq	#RB_STEP_COUNT-1,%d4
7:	move.b	(%a1)+,%d0
	add.b	#0x81,%d0
	move.b	%d0,(%a0)+		| the tile, 48 columns
	move.b	#24,(%a0)+
	move.b	#0x80,(%a0)+		| a gap of 16
	move.b	#8,(%a0)+
	dbra	%d4,7b
8:	move.b	#0x80,(%a0)+		| key colour to the end of the line
	clr.b	(%a0)+
	addq.w	#1,%d3
	cmp.w	#LINES,%d3
	blt.s	6b
	move.w	#1,(TILES).l

	| shown once a frame has passed since
	moveq	#2,%d0
	bsr	wait_frames
	moveq	#ST_FAIL,%d0
	moveq	#1,%d1
	cmp.b	#7,(PLANE0+LINE_DATA+139*LINE_BYTES+LINE_BYTES-1).l
	bne.s	9f
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
9:	rts

| a0 = line data, d0 = first colour index, d1 = bytes an index - 1, d2 = the
| index to stop at: the runs of one line
fill_indices:
1:	move.w	%d1,%d4
2:	move.b	%d0,(%a0)+
	dbra	%d4,2b
	addq.b	#1,%d0
	cmp.b	%d2,%d0
	blo.s	1b
	rts

| 3: unclaimed address and ROM write, each a bus error.
step3_bus_errors:
	clr.w	(BUS_COUNT).l
	move.l	%sp,(SAVED_SP).l
	move.l	#1f,(CONT).l
	tst.w	(0x600000).l
	nop				| the fault is taken after the access
1:	move.l	#2f,(CONT).l
	move.w	#0x1234,(0x400000).l
	nop
2:	move.l	#unexpected_bus_error,(CONT).l
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	move.w	(BUS_COUNT).l,%d1
	cmp.w	#2,%d1
	beq.s	3f
	moveq	#ST_FAIL,%d0
	rts
3:	moveq	#0,%d1
	rts

| A bus error no step expects: records it and stops where it is.
unexpected_bus_error:
	move.w	#0x2700,%sr
1:	bra.s	1b

| 4: the SLAVE's queries, disc status, attenuation, front panel, polling.
step4_slave:
	lea	SLAVE_CH3,%a0
	move.w	#0xf3,(%a0)
	lea	SLAVE_CH2,%a0
	lea	reply_f3(%pc),%a1
	moveq	#5,%d1
	bsr	slave_expect
	moveq	#0x10,%d1
	tst.w	%d0
	bne	fail4
	move.w	#0xf0,(SLAVE_CH3).l
	lea	reply_f0(%pc),%a1
	moveq	#5,%d1
	bsr	slave_expect
	moveq	#0x20,%d1
	tst.w	%d0
	bne	fail4
	| the disc status comes a quarter of a second after the packet; a
	| status queued by a disc change before it is dropped
	lea	SLAVE_CH3,%a0
	moveq	#7,%d2
1:	move.w	(%a0),%d0
	dbra	%d2,1b
	| an announcement left standing without a reply (the SLAVE's timer
	| outlives a reset) is answered first, so that the next one is ours
	move.l	#stale_isr,(VEC_SLAVE*4).l
	move.w	#0x2100,%sr
	move.w	#2000,%d2
11:	dbra	%d2,11b
	move.w	#SR_RUN,%sr
	| its announcement on IN2 is taken this once
	clr.w	(SLAVE_FLAG).l
	move.l	#slave_isr,(VEC_SLAVE*4).l
	lea	packet_b0(%pc),%a1
	bsr	slave_send
	move.w	(FRAMES).l,%d5
	moveq	#50,%d1
	add.w	%d5,%d1
	move.w	#0x2100,%sr
2:	tst.w	(SLAVE_FLAG).l
	bne.s	3f
	cmp.w	(FRAMES).l,%d1
	bls.s	3f
	.ifndef	SPIN
	stop	#0x2100
	.endif
	bra.s	2b
3:	move.w	#SR_RUN,%sr
	moveq	#0x30,%d1
	cmp.w	#0xb0,(SLAVE_FIRST).l
	bne	fail4
	move.w	(SLAVE_AT).l,%d4
	sub.w	%d5,%d4
	move.w	(FRAME_RATE).l,%d0
	lsr.w	#3,%d0			| at least 1/8 s
	moveq	#0x31,%d1
	cmp.w	%d0,%d4
	blo	fail4
	move.w	(FRAME_RATE).l,%d0
	lsr.w	#1,%d0			| at most 1/2 s
	moveq	#0x33,%d1
	cmp.w	%d0,%d4
	bhi	fail4
	lea	SLAVE_CH3,%a0
	lea	reply_b0(%pc),%a1
	moveq	#5,%d1
	bsr	slave_expect
	moveq	#0x32,%d1
	tst.w	%d0
	bne	fail4
	| attenuation: full left to left and right to right
	lea	SLAVE_CH2,%a0
	lea	packet_atten(%pc),%a1
	bsr	slave_send
	lea	packet_panel(%pc),%a1
	bsr	slave_send
	lea	SLAVE_CH3,%a0
	move.w	#0xf7,(%a0)		| pointer polling on
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	rts
fail4:
	moveq	#ST_FAIL,%d0
	rts

| 5: the run counter.
step5_counter:
	move.w	(OLD_COUNT).l,%d0
	addq.w	#1,%d0
	move.w	%d0,%d1
	lsr.w	#8,%d1
	move.b	%d1,(TK+2*RB_COUNTER).l
	move.b	%d0,(TK+2*RB_COUNTER+2).l
	move.b	(TK+2*RB_COUNTER).l,%d1
	lsl.w	#8,%d1
	move.b	(TK+2*RB_COUNTER+2).l,%d1
	cmp.w	%d0,%d1
	bne.s	1f
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	rts
1:	moveq	#ST_FAIL,%d0
	moveq	#1,%d1
	rts

| Starts disc command d0 at the time d1 (high word minutes and seconds).
cdic_start:
	clr.w	(SECT_COUNT).l
	move.l	%d1,%d2
	swap	%d2
	move.w	%d2,(CDIC_TIME_HI).l
	move.w	%d1,(CDIC_TIME_LO).l
	move.w	%d0,(CDIC_CMD).l
	move.w	#0xc000,(CDIC_DBUF).l	| execute, transfer enable
	rts

cdic_stop:
	move.w	#0x2b,(CDIC_CMD).l
	move.w	#0xc000,(CDIC_DBUF).l
	clr.w	(ISR_MODE).l
	rts

| d0 = sectors to wait for, d1 = frames at most: carry set on a timeout
wait_sectors:
	add.w	(FRAMES).l,%d1
1:	cmp.w	(SECT_COUNT).l,%d0
	bls.s	2f
	cmp.w	(FRAMES).l,%d1
	bls.s	3f
	bsr	idle
	bra.s	1b
2:	andi.b	#0xfe,%ccr
	rts
3:	ori.b	#1,%ccr
	rts

| 6: continuous read of the form 1 sectors, each checked; then the table of
| contents.
step6_cdic_data:
	move.w	#VEC_CDIC,(CDIC_IVEC).l
	move.w	#1,(ISR_MODE).l
	moveq	#0x29,%d0
	move.l	#(TIME_FORM1_HI<<16)+TIME_FORM1_LO,%d1
	bsr	cdic_start
	moveq	#DISC_FORM1_SECTORS,%d0
	moveq	#60,%d1
	bsr	wait_sectors
	scs	%d6
	bsr	cdic_stop
	moveq	#1,%d1
	tst.b	%d6
	bne	fail6

	| slot n: the header of block 16 + n, file 1, and byte k = block + k
	lea	SLOTS,%a1
	moveq	#DISC_FORM1_LBA,%d3
1:	move.w	%d3,%d0
	add.w	#150,%d0
	bsr	msf_bcd			| d0 = 00 MM SS FF
	lsl.l	#8,%d0
	move.b	#2,%d0
	moveq	#2,%d1
	cmp.l	(%a1),%d0
	bne	fail6
	moveq	#3,%d1
	cmp.b	#DISC_FILE,4(%a1)
	bne	fail6
	lea	8(%a1),%a2
	move.w	%d3,%d4
	move.w	#2047,%d5
2:	cmp.b	(%a2)+,%d4
	bne.s	3f
	addq.b	#1,%d4
	dbra	%d5,2b
	lea	SLOT_SIZE(%a1),%a1
	addq.w	#1,%d3
	cmp.w	#DISC_FORM1_LBA+DISC_FORM1_SECTORS,%d3
	blt.s	1b
	bra.s	4f
3:	moveq	#4,%d1
	bra	fail6

	| table of contents: each of the points 01, A0, A1, A2 three times
4:	move.w	#2,(ISR_MODE).l
	moveq	#0x27,%d0
	move.l	#0x00020000,%d1
	bsr	cdic_start
	moveq	#DISC_TOC_ENTRIES,%d0
	moveq	#60,%d1
	bsr	wait_sectors
	scs	%d6
	bsr	cdic_stop
	moveq	#5,%d1
	tst.b	%d6
	bne.s	fail6
	lea	toc_points(%pc),%a2
	moveq	#3,%d3
5:	move.b	(%a2)+,%d0
	lea	TOC_POINTS,%a1
	moveq	#0,%d4
	moveq	#DISC_TOC_ENTRIES-1,%d5
6:	cmp.b	(%a1)+,%d0
	bne.s	7f
	addq.w	#1,%d4
7:	dbra	%d5,6b
	moveq	#6,%d1
	cmp.w	#3,%d4
	bne.s	fail6
	dbra	%d3,5b
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	rts
fail6:
	moveq	#ST_FAIL,%d0
	rts

| d0 = frames: d0 = the time as BCD minutes, seconds, frames (bits 23-0)
msf_bcd:
	movem.l	%d1-%d2,-(%sp)
	and.l	#0xffff,%d0
	divu	#75,%d0
	move.l	%d0,%d1
	swap	%d1			| frames
	and.l	#0xffff,%d0
	divu	#60,%d0
	move.l	%d0,%d2
	swap	%d2			| seconds; d0 = minutes
	bsr	bcd
	lsl.l	#8,%d0
	exg	%d0,%d2
	bsr	bcd
	or.b	%d0,%d2
	lsl.l	#8,%d2
	move.w	%d1,%d0
	bsr	bcd
	or.b	%d0,%d2
	move.l	%d2,%d0
	movem.l	(%sp)+,%d1-%d2
	rts

| d0.w (0-99) to BCD in d0.b
bcd:
	and.l	#0xff,%d0
	divu	#10,%d0			| remainder high, quotient low
	lsl.w	#4,%d0
	swap	%d0
	move.w	%d0,-(%sp)
	swap	%d0
	or.w	(%sp)+,%d0
	and.l	#0xff,%d0
	rts

| 7: XA audio of file 1, channel 1, up to the end of the file; then the
| audio track for a second and a half.
step7_audio:
	clr.w	(AUDIO_COUNT).l
	clr.w	(EOF_SEEN).l
	move.w	#DISC_FILE<<8,(CDIC_FILE).l
	clr.w	(CDIC_CHAN_HI).l
	move.w	#1<<DISC_XA_CHANNEL,(CDIC_CHAN_LO).l
	move.w	#1<<DISC_XA_CHANNEL,(CDIC_ACHAN).l
	move.w	#3,(ISR_MODE).l
	move.w	#0x2a,%d0
	move.l	#(TIME_FORM2_HI<<16)+TIME_FORM2_LO,%d1
	bsr	cdic_start
	move.w	(FRAME_RATE).l,%d5
	add.w	%d5,%d5
	add.w	(FRAMES).l,%d5
1:	tst.w	(EOF_SEEN).l
	bne.s	2f
	cmp.w	(FRAMES).l,%d5
	bls.s	2f
	bsr	idle
	bra.s	1b
2:	bsr	cdic_stop
	moveq	#1,%d1
	tst.w	(EOF_SEEN).l
	beq.s	fail7
	moveq	#2,%d1
	cmp.w	#DISC_XA_SECTORS,(AUDIO_COUNT).l
	bne.s	fail7

	move.w	#0xffff,(LAST_Q0).l
	move.w	#4,(ISR_MODE).l
	move.w	#0x28,%d0
	move.l	#(TIME_AUDIO_HI<<16)+TIME_AUDIO_LO,%d1
	bsr	cdic_start
	move.w	(FRAME_RATE).l,%d0
	move.w	%d0,%d1
	lsr.w	#1,%d1
	add.w	%d1,%d0
	bsr	wait_frames
	bsr	cdic_stop
	moveq	#3,%d1
	cmp.w	#0x01,(LAST_Q0).l	| an audio track's Q control
	bne.s	fail7
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	rts
fail7:
	moveq	#ST_FAIL,%d0
	rts

| 8: the cartridge, when its ROM carries our signature: its MPEG RAM is
| locked until the 64th register write; then the stream is fed to it by
| channel 2's DMA.
step8_cartridge:
	cmp.l	#DVC_SIGNATURE_HI,(DVC_ROM).l
	bne	skip8
	cmp.l	#DVC_SIGNATURE_LO,(DVC_ROM+4).l
	bne	skip8
	clr.w	(BUS_COUNT).l
	move.l	%sp,(SAVED_SP).l
	move.l	#1f,(CONT).l
	tst.w	(DVC_MPEG_RAM).l
	nop
1:	moveq	#1,%d1
	cmp.w	#1,(BUS_COUNT).l
	bne	fail8
	move.w	#63,%d0
2:	move.w	%d0,(DVC_DSPA).l
	dbra	%d0,2b
	move.l	#3f,(CONT).l
	move.w	#0x5a5a,(DVC_MPEG_RAM).l
	tst.w	(DVC_MPEG_RAM).l
	nop
3:	move.l	#unexpected_bus_error,(CONT).l
	moveq	#2,%d1
	cmp.w	#1,(BUS_COUNT).l
	bne	fail8
	moveq	#3,%d1
	cmp.w	#0x5a5a,(DVC_MPEG_RAM).l
	bne	fail8
	| the stream (within the window the board shows), by channel 2's DMA
	| to the video path, played and shown at (100, 40) in a window of the
	| picture's size that plane 0 leaves transparent
	move.w	#100,(DVC_X_DISPLAY).l
	move.w	#40,(DVC_Y_DISPLAY).l
	clr.w	(DVC_X_OFFSET).l
	clr.w	(DVC_Y_OFFSET).l
	move.w	#0x0208,(DVC_VIDCMD).l	| show; latch the window at a picture
	bsr	dvc_dma_setup
	move.w	#0x9008,(DVC_SYSCMD).l	| play, enable, feed
	moveq	#2,%d0
	bsr	wait_frames
	moveq	#4,%d1
	tst.w	(DMA2_MTC).l
	bne	fail8
	| the same stream to the audio path, which takes its layer II stream
	clr.w	(DVC_FMA_STREAM).l
	bsr	dvc_dma_setup
	move.w	#0x8000,(DVC_FMA_CMD).l
	moveq	#2,%d0
	bsr	wait_frames
	moveq	#5,%d1
	tst.w	(DMA2_MTC).l
	bne	fail8
	| the window: colour 62, the key of plane 0, and external video behind
	lea	PLANE0+LINE_DATA+40*LINE_BYTES+100,%a0
	moveq	#47,%d2
1:	moveq	#63,%d3
2:	move.b	#62,(%a0)+
	dbra	%d3,2b
	lea	LINE_BYTES-64(%a0),%a0
	dbra	%d2,1b
	move.l	#0xc1800101,(PLANE0+ICA+transparency-ica1).l
	move.l	#0xc0040301,(PLANE0+ICA+coding-ica1).l
	| presented pictures over two seconds
	clr.w	(PICTURES).l
	move.w	(FRAME_RATE).l,%d5
	add.w	%d5,%d5
3:	bsr	idle
	move.w	(DVC_FMV_ISR).l,%d0	| the read clears it
	btst	#2,%d0
	beq.s	4f
	addq.w	#1,(PICTURES).l
4:	subq.w	#1,%d5
	bne.s	3b
	moveq	#6,%d1
	cmp.w	#10,(PICTURES).l
	blo	fail8
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	rts
fail8:
	moveq	#ST_FAIL,%d0
	rts
skip8:
	moveq	#ST_SKIPPED,%d0
	moveq	#0,%d1
	rts

| Channel 2 at the cartridge's stream, memory to device.
dvc_dma_setup:
	move.l	(DVC_ROM+8).l,%d0
	cmp.l	#DVC_WINDOW-DVC_STREAM_OFFSET,%d0
	bls.s	1f
	move.l	#DVC_WINDOW-DVC_STREAM_OFFSET,%d0
1:	addq.l	#1,%d0
	lsr.l	#1,%d0
	clr.b	(DMA2_OCR).l
	move.l	#DVC_ROM+DVC_STREAM_OFFSET,(DMA2_MAC).l
	move.w	%d0,(DMA2_MTC).l
	rts

| 9: every pointer packet moves the cursor; the first one passes the step.
step9_pointer:
	bsr	idle
	lea	SLAVE_CH0,%a0
	move.w	(%a0),%d0
	cmp.b	#0xff,%d0
	beq.s	step9_pointer
	lea	PKT,%a1
	move.b	%d0,(%a1)+
	moveq	#2,%d2
1:	moveq	#2,%d1
	bsr	slave_byte
	move.b	%d0,(%a1)+
	dbra	%d2,1b
	| x = (byte 0 bits 0-2) << 7 | byte 1; y = byte 2 << 7 | byte 3
	moveq	#0,%d0
	move.b	(PKT).l,%d0
	and.w	#7,%d0
	lsl.w	#7,%d0
	or.b	(PKT+1).l,%d0
	moveq	#0,%d1
	move.b	(PKT+2).l,%d1
	lsl.w	#7,%d1
	or.b	(PKT+3).l,%d1
	lsr.w	#1,%d1			| pointer rows 0-559, display lines
	and.l	#0x3ff,%d0
	and.l	#0x3ff,%d1
	swap	%d1
	lsr.l	#4,%d1
	or.l	%d1,%d0
	or.l	#0xcd000000,%d0
	move.l	%d0,(PLANE0+ICA+cursor_position-ica1).l
	addq.w	#1,(PACKETS).l
	cmp.w	#1,(PACKETS).l
	bne.s	step9_pointer
	moveq	#ST_PASS,%d0
	moveq	#0,%d1
	moveq	#9,%d2
	bsr	step_end
	bra	step9_pointer

|----------------------------------------------------------------------------
| Data.

	.balign	2
reply_f3:	.byte	2, 0xf3, 0x01
reply_f0:	.byte	2, 0xf0, 0x32
reply_b0:	.byte	3, 0x00, 0x02, 0x15
packet_b0:	.byte	4, 0xb0, 0x00, 0x00, 0x00
packet_atten:	.byte	5, 0xc0, 0x00, 0xff, 0x00, 0xff
| a dash in every front-panel cell (the middle bar, segment 0x4000)
packet_panel:	.byte	17, 0xf0
		.byte	0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00
		.byte	0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00
toc_points:	.byte	0x01, 0xa0, 0xa1, 0xa2

	.balign	4
| Channel 1's list: colours, codings, transparency, order, weight, cursor,
| the frame interrupt, the line blocks and the line data.
ica1:
	.long	0xc3000000		| bank 0
	.long	0x80c0c0c0, 0x81c0c000, 0x8200c0c0, 0x8300c000
	.long	0x84c000c0, 0x85c00000, 0x860000c0, 0x87101010
	.set	g, 0
	.rept	32
	.long	0x88000000 + (g << 24) + ((16 + g * 7) * 0x010101)
	.set	g, g + 1
	.endr
	.long	0xbe040404		| plane 0's key colour
	.long	0xbf808080		| the band, reloaded on every line
	.long	0xc3000002		| bank 2: plane 1's colours from 128
	.long	0x80000000		| the colour key
	.long	0x81606060, 0x8200c000, 0x83e00000, 0x840000e0
	.long	0xc3000000
coding:
	.long	0xc0000301		| plane 0 8-bit, plane 1 7-bit
transparency:
	.long	0xc1800107		| plane 0 opaque, plane 1 keyed, no mixing
	.long	0xc4040404		| plane 0's key
	.long	0xc2000001		| plane 1 in front
	.long	0xd8000000		| backdrop black
	.long	0xdb00003f		| plane 0 weight
cursor_position:
	.long	0xcd064064		| row 100, column 100
	.long	0xce80000f		| cursor on, white, double-width
	.set	r, 0
	.rept	16
	.long	0xcf000000 + (r << 16) + ((0xffff << (15 - r)) & 0xffff)
	.set	r, r + 1
	.endr
	.long	0x60000000		| frame interrupt
	.long	0x20000000 + DCA
	.long	0x50000000 + LINE_DATA	| line data; ends the list
| Channel 2's: its weight; the key colour is the reset value 0.
ica2:
	.long	0xdc00003f
	.long	0x00000000
