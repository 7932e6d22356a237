* CUSTLIST.PRG - Lists the customers, ten to a screen
NOTE the customer file is indexed on the customer number
USE Customer INDEX CustNo
mLine = 0
DO WHILE .NOT. EOF()
   IF mLine = 10
      WAIT "Press a key for more..."
      mLine = 0
   ENDIF
   ? Customer->cust_no, Customer->name, Customer->city
   mLine = mLine + 1   && one more row on the screen
   SKIP
ENDDO
USE
RETURN
