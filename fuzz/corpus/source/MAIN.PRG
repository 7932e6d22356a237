* MAIN.PRG - Order desk for a small wholesaler
* Shows the main menu and calls the customer list and the invoice run.
SET TALK OFF
SET PROCEDURE TO Utils
PUBLIC mChoice, mCompany
mCompany = "Harbour Supplies Ltd."
mChoice = 0
DO Banner WITH mCompany
DO WHILE mChoice <> 9
   CLEAR
   @ 2, 10 SAY "Order Desk - " + mCompany
   @ 4, 10 SAY "1. Customer list"
   @ 5, 10 SAY "2. Print invoices"
   @ 6, 10 SAY "9. Quit"
   @ 8, 10 SAY "Your choice: " GET mChoice PICTURE "9"
   READ
   DO CASE
      CASE mChoice = 1
         DO CustList
      CASE mChoice = 2
         IF ConfirmPrint()
            DO Invoice WITH DATE(), ;
               mCompany
         ELSE
            @ 20, 10 SAY "Printing cancelled."
         ENDIF
      CASE mChoice = 9
         && leave the loop at the next test
      OTHERWISE
         ?? CHR(7)
   ENDCASE
ENDDO
TEXT
   Thank you for using the order desk.
   Do not forget to back up the data files.
ENDTEXT
CLOSE PROCEDURE
RETURN
